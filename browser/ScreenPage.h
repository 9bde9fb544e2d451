#pragma once
#include <QMessageBox>
#include <QWebEnginePage>

// The page of the simulated screen. Its dialogs show the page's text as plain
// text, and a page that keeps opening them can be silenced until it is left.
class ScreenPage : public QWebEnginePage {
    Q_OBJECT
public:
    ScreenPage(QWebEngineProfile *profile, QObject *parent);
    bool silenced() const { return m_silenced; }

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    bool ask(const QUrl &origin, const QString &message, QMessageBox::StandardButtons buttons);

    bool m_silenced = false;
    int m_dialogs = 0;
};
