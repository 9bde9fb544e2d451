// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// What drawing at a high pixel density costs: the device window and the home
// screen rendered at 2x and 1.5x against the same at 1x, first (pictures drawn
// for the ratio) and again (drawn from what the first kept). Prints one line:
// ratio first_ms again_ms, for 1, 1.5 and 2.
#include "app/Startup.h"
#include "browser/WebBrowser.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// A screen that shows nothing: only the windows' own drawing is measured.
class BlankScreen : public TWebBrowser {
public:
    using TWebBrowser::TWebBrowser;
    void Navigate(const QString &) override {}
    void GoBack() override {}
    void GoForward() override {}
    QString LocationURL() const override { return {}; }
    QString documentTitle() override { return {}; }
    void setBodyZoom(double) override {}
    QString styleBodyAndReadTitle(const QList<BodyStyle> &) override { return {}; }
    void scrollBy(int, int) override {}
    void setEarlyZoom(double) override {}
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double renderMs(QWidget *window, qreal ratio)
{
    QImage image((QSizeF(window->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QElapsedTimer clock;
    clock.start();
    window->render(&image, window->mask().boundingRect().topLeft(), QRegion(), QWidget::DrawWindowBackground);
    return clock.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qt(argc, argv);
    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    TTimer::setDrivenByHand(true);
    TForm1::startPage = [] { return QStringLiteral("about:blank"); };
    TForm1::browserFactory = [](QWidget *parent) { return new BlankScreen(parent); };

    std::vector<double> first[3], again[3];
    const qreal ratios[3] = {1, 1.5, 2};
    for (int round = 0; round < 15; ++round)
        for (int r = 0; r < 3; ++r) { // interleaved, fresh windows each round
            auto *device = new TForm1;
            auto *home = new TForm2;
            device->DoCreate();
            home->DoCreate();
            first[r].push_back(renderMs(device, ratios[r]) + renderMs(home, ratios[r]));
            std::vector<double> repeats;
            for (int i = 0; i < 5; ++i)
                repeats.push_back(renderMs(device, ratios[r]) + renderMs(home, ratios[r]));
            again[r].push_back(median(repeats));
            delete home;
            delete device;
        }
    for (int r = 0; r < 3; ++r)
        std::printf("%g %.2f %.2f\n", ratios[r], median(first[r]), median(again[r]));
    return 0;
}
