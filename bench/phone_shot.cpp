// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The handset's screen as it shows a page, and how alike two pictures are.
//   bench_phone_shot URL ZOOM OUT.png   the simulated screen (484 x 200) at ZOOM,
//                                       styled as the device window styles it
//   bench_phone_shot --chromium-version
//   bench_phone_shot --ssim A.png B.png SSIM of B scaled to A's size against A,
//                                       on luminance, 8 x 8 windows every 4 px
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWebEngineView>
#include <qtwebenginecoreglobal.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
std::vector<double> luminance(const QImage &image)
{
    std::vector<double> y(size_t(image.width()) * image.height());
    for (int r = 0; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c) {
            const QRgb p = image.pixel(c, r);
            y[size_t(r) * image.width() + c] = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
        }
    return y;
}

double ssim(const QImage &a, QImage b)
{
    b = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::vector<double> x = luminance(a), y = luminance(b);
    const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
    const int w = a.width(), h = a.height(), n = 8;
    double sum = 0;
    int windows = 0;
    for (int r = 0; r + n <= h; r += 4)
        for (int c = 0; c + n <= w; c += 4) {
            double mx = 0, my = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    mx += x[size_t(r + i) * w + c + j];
                    my += y[size_t(r + i) * w + c + j];
                }
            mx /= n * n;
            my /= n * n;
            double vx = 0, vy = 0, cov = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const double dx = x[size_t(r + i) * w + c + j] - mx, dy = y[size_t(r + i) * w + c + j] - my;
                    vx += dx * dx;
                    vy += dy * dy;
                    cov += dx * dy;
                }
            vx /= n * n - 1;
            vy /= n * n - 1;
            cov /= n * n - 1;
            sum += ((2 * mx * my + c1) * (2 * cov + c2)) / ((mx * mx + my * my + c1) * (vx + vy + c2));
            ++windows;
        }
    return windows ? sum / windows : 0;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--ssim") {
        std::printf("%.3f\n", ssim(QImage(QString::fromLocal8Bit(argv[2])), QImage(QString::fromLocal8Bit(argv[3]))));
        return 0;
    }
    if (argc == 2 && QByteArray(argv[1]) == "--chromium-version") {
        std::printf("%s\n", qWebEngineChromiumVersion());
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_phone_shot URL ZOOM OUT.png | --ssim A.png B.png\n");
        return 2;
    }
    prepareProcess();
    QApplication app(argc, argv);
    TApplication application(QStringLiteral("/usr/bin/corvane"));
    application.Initialize();
    const double zoom = QByteArray(argv[2]).toDouble();
    TEngineBrowser browser;
    browser.resize(484, 200);
    browser.show();
    browser.setEarlyZoom(zoom);
    QEventLoop loop;
    QObject::connect(&browser, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    browser.Navigate(QString::fromLocal8Bit(argv[1]));
    loop.exec();
    // What the device window does at completion, the zoom as the build applies it.
    browser.styleBodyAndReadTitle({{QStringLiteral("borderStyle"), QStringLiteral("none")},
                                   {QStringLiteral("overflowX"), QStringLiteral("visible")},
                                   {QStringLiteral("overflowY"), QStringLiteral("visible")}});
    browser.setBodyZoom(zoom);
    wait(2500); // fonts, pictures and the last paint
    return browser.view()->grab().toImage().save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
