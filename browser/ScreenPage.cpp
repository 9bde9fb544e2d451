#include "browser/ScreenPage.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcPageConsole, "corvane.page.console")

ScreenPage::ScreenPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_silenced = false;
        m_dialogs = 0;
    });
}

bool ScreenPage::ask(const QUrl &origin, const QString &message, QMessageBox::StandardButtons buttons)
{
    if (m_silenced)
        return false;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Page at %1").arg(origin.host()), message, buttons);
    box.setTextFormat(Qt::PlainText);
    QCheckBox *silence = nullptr;
    if (++m_dialogs > 1) {
        // As browsers do from the second dialog on.
        silence = new QCheckBox(QStringLiteral("Prevent this page from opening more dialogs"));
        box.setCheckBox(silence);
    }
    const bool ok = box.exec() == QMessageBox::Ok;
    if (silence && silence->isChecked())
        m_silenced = true;
    return ok;
}

void ScreenPage::javaScriptAlert(const QUrl &origin, const QString &message)
{
    ask(origin, message, QMessageBox::Ok);
}

bool ScreenPage::javaScriptConfirm(const QUrl &origin, const QString &message)
{
    return ask(origin, message, QMessageBox::Ok | QMessageBox::Cancel);
}

bool ScreenPage::javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                                  QString *result)
{
    if (m_silenced)
        return false;
    bool ok = false;
    // The dialog's label reads markup; the page's text must not be read as such.
    *result = QInputDialog::getText(nullptr, QStringLiteral("Page at %1").arg(origin.host()),
                                    Qt::convertFromPlainText(message), QLineEdit::Normal, defaultValue, &ok);
    return ok;
}

void ScreenPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                          const QString &sourceID)
{
    // Only for whoever enables the category; a page's control characters
    // never reach the terminal as such.
    QString text = QStringLiteral("%1 (%2:%3)").arg(message, sourceID).arg(lineNumber);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    if (level == InfoMessageLevel)
        qCInfo(lcPageConsole).noquote() << text;
    else if (level == WarningMessageLevel)
        qCWarning(lcPageConsole).noquote() << text;
    else
        qCCritical(lcPageConsole).noquote() << text;
}
