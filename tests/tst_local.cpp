// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Local pages against a real engine: what they load and what their scripts
// may read, and how the screen follows edits of their files.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/EngineBrowser.h"
#include "browser/LocalWatch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

namespace {
// Overwrites the file in place, so a watcher can see it empty or half written before it is whole.
// It creates the file if need be, but not its folder. False means the file could not be opened or
// took fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile::write() gives -1 on an error, which no size equals; empty content passes, as 0 == 0.
    // The file closes on return, so what was buffered is written out before the caller goes on.
    return file.write(content) == content.size();
}

// Sixty sections, each 300 px, below what comes first, and the one now at the
// top of the viewport.
QByteArray sections(const QByteArray &title, const QByteArray &first = {})
{
    // The links are relative, so watch.css and watch.png have to lie beside the page. With the
    // page itself they make the three files the tests wait for. What first holds goes above the
    // sections and pushes them all down by its height.
    return "<!DOCTYPE html><html><head><title>" + title + "</title><link rel=stylesheet href=watch.css></head>"
           "<body style='margin:0'><img id=picture src=watch.png>" + first + PageServer::sixtySections()
         + PageServer::topSectionScript() + "</body></html>";
}
} // namespace

// Each data row gets a fresh browser from init(), but the server and the folder last for the whole
// run. Files and hit counts left by one row are there for the next, so tests write anew the files
// they change and compare counts with ones taken beforehand.
class TestLocal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void localPageLoadsAsInABrowser_data();
    void localPageLoadsAsInABrowser();
    void readsStayRefused_data();
    void readsStayRefused();
    void savesReloadInPlace_data();
    void savesReloadInPlace();
    void savesSwapWhatTheyCan_data();
    void savesSwapWhatTheyCan();
    void brokenStylesheetKeepsTheOld();
    void editorsSavesGiveOneChange_data();
    void editorsSavesGiveOneChange();
    void saveCountsOnceQuiet();
    void pageLeftIsNoLongerWatched();
    void typedFolderListsItsFiles();

private:
    // An empty name gives the folder itself with its slash at the end, which callers use as a
    // prefix for names and as a working directory.
    QString site(const QString &name) const { return m_dir.filePath(QStringLiteral("site/") + name); }
    QString siteUrl(const QString &name) const { return QUrl::fromLocalFile(site(name)).toString(); }
    bool load(const QString &url);
    static QByteArray statefulPage();
    void showStatefulPage();
    // Asks the page m_browser points at now. In savesReloadInPlace() that is the program's
    // browser, not the one init() made.
    QVariant value(const QString &script) { return pageValue(m_browser->page(), script); }

    // Its counts are not reset between rows, hence the before values in the tests.
    PageServer m_pages;
    QTemporaryDir m_dir;
    // Owned by this class from init() to cleanup(), except in savesReloadInPlace(), where it
    // borrows the program's browser and has to be null again before cleanup() deletes it.
    TEngineBrowser *m_browser = nullptr;
};

// Writes the files that later tests share, once. A check that fails here makes Qt Test skip all
// the test functions, so a missing font shows up as one clear message and not as many odd
// failures.
void TestLocal::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("site/sub")));
    // The port is known only at run time, so pages that name the server have its address pasted
    // into their text.
    const QByteArray web = "http://127.0.0.1:" + QByteArray::number(m_pages.port()) + "/";
    m_pages.add("picture.svg", PageServer::picture(), "image/svg+xml");
    m_pages.add("web.js", "window.webRan = true;", "text/javascript");
    m_pages.add("b", PageServer::page("B"));
    m_pages.add("form", PageServer::page("Form sent"));
    m_pages.add("plain", PageServer::page("Plain", "<p>no one may read this</p>"));
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QVERIFY2(QFile::copy(font, site("own.ttf")), "fonts-dejavu is a dependency");
    // The colour is a marker: the rows for the own stylesheet and the own frame look for exactly
    // rgb(1, 2, 3), which no default style gives. The font's address resolves against the
    // stylesheet, so own.ttf has to be in the same folder.
    QVERIFY(writeFile(site("style.css"), "body { color: rgb(1, 2, 3); }"
                                         "@font-face { font-family: Own; src: url(own.ttf); }"));
    QVERIFY(writeFile(site("shared.css"), "body { background-color: rgb(4, 5, 6); }"));
    QVERIFY(writeFile(site("app.js"), "window.appRan = true;"));
    // The width of 37 is what the picture's row reads back as naturalWidth. A picture that failed
    // to load would give another number.
    QVERIFY(writeFile(site("logo.png"), PageServer::png(37, 21)));
    // The same secrets beside the pages and outside their folder.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("outside")));
    // Both folders end in a slash, since the names are simply appended. The content is the same in
    // both, so one page body can try either place with nothing but its path changed.
    for (const QString &folder : {site(QString()), m_dir.filePath(QStringLiteral("outside/"))}) {
        QVERIFY(writeFile(folder + "secret.txt", "TOPSECRET"));
        QVERIFY(writeFile(folder + "secret.html", "<p>TOPSECRET</p>"));
        QVERIFY(writeFile(folder + "secret.css", ".TOPSECRET { color: red; }"));
        QVERIFY(writeFile(folder + "secret.js", "throw new Error('TOPSECRET');"));
        QVERIFY(writeFile(folder + "secret.png", PageServer::png(3, 3)));
        QVERIFY(writeFile(folder + "secret-worker.js", "postMessage('TOPSECRET');"));
        QVERIFY(writeFile(folder + "secret.json", "{\"secret\": \"TOPSECRET\"}"));
    }
    // Here the file's name is the secret: a page that reads the listing of sub/ would find
    // TOPSECRET in it. The file written to outside/ below does the same for that folder.
    QVERIFY(writeFile(site("sub/TOPSECRET.txt"), "listed"));
    // Once its script runs, this page asks the server for a name with TOPSECRET in it. The last
    // loop of readsStayRefused() finds that request, even if the page around the frame reported a
    // refusal.
    QVERIFY(writeFile(site("tells.html"), "<script>new Image().src = '" + web + "TOPSECRET-frame-ran';</script>"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("outside/TOPSECRET-listed.txt")), "listed"));
    // A chain of three: module.js imports sub/dep.js, which goes back up to shared.js. Each
    // address is relative to the module that names it, so window.moduleSaw is set only if all
    // three load and resolve rightly.
    QVERIFY(writeFile(site("module.js"), "import { value } from './sub/dep.js'; window.moduleSaw = value;"));
    QVERIFY(writeFile(site("sub/dep.js"), "export { value } from '../shared.js';"));
    QVERIFY(writeFile(site("shared.js"), "export const value = 'imported';"));
    // The frame tells its parent the colour it got from style.css, so one message proves both that
    // the frame loaded and that its own stylesheet did. The '*' lets the message through whatever
    // origin the parent counts as.
    QVERIFY(writeFile(site("frame.html"), "<!DOCTYPE html><link rel=stylesheet href=style.css><body>frame<script>"
                                          "parent.postMessage(getComputedStyle(document.body).color, '*')</script>"));
    // The message listener stands before the iframe, so the frame cannot post before someone
    // listens. The ids are what the rows of localPageLoadsAsInABrowser_data() click, submit or
    // measure.
    QVERIFY(writeFile(site("index.html"),
                      "<!DOCTYPE html><html><head><title>Index</title><link rel=stylesheet href=style.css>"
                      "<script src=app.js></script><script src='" + web + "web.js'></script>"
                      "<script type=module src=module.js></script></head><body>"
                      "<script>addEventListener('message', e => window.frameSaw = e.data)</script>"
                      "<iframe src=frame.html></iframe><img id=logo src=logo.png><img id=webpicture src='" + web + "picture.svg'>"
                      "<p style='font-family:Own'>own font</p>"
                      "<a id=local href='sub/page.html'>local</a> <a id=web href='" + web + "b'>web</a>"
                      "<form id=form action='" + web + "form'><input name=q value=x></form></body></html>"));
    QVERIFY(writeFile(site("sub/page.html"), "<!DOCTYPE html><html><head><title>Sub</title>"
                                             "<link rel=stylesheet href=../shared.css></head><body>sub</body></html>"));
}

// Runs before every data row. The window is only 200 px high, less than one section of 300 px, so
// at most two sections show at once and the long pages have to scroll.
void TestLocal::init()
{
    m_browser = new TEngineBrowser;
    m_browser->resize(484, 200);
    m_browser->show();
}

// Also runs after a row that failed. Deleting null does nothing, which lets a test give up the
// browser by clearing the pointer.
void TestLocal::cleanup()
{
    delete m_browser;
    m_browser = nullptr;
}

// True only if the first load to finish within 20 seconds reports success. The spy is made before
// Navigate() so that it is already connected when the load ends. It does not wait for what scripts
// do later, so callers poll for that.
bool TestLocal::load(const QString &url)
{
    QSignalSpy done(m_browser->page(), &QWebEnginePage::loadFinished);
    m_browser->Navigate(url);
    return done.wait(20000) && done.first().first().toBool();
}

void TestLocal::localPageLoadsAsInABrowser_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("action"); // run once the page has loaded
    QTest::addColumn<QString>("check");  // true once it worked
    QTest::addColumn<QString>("served"); // what the test's server must have seen, if anything
    // An empty action means that loading the page is all that is needed. An empty served means the
    // row says nothing about the server.
    QTest::newRow("own stylesheet") << "index.html" << ""
                                    << "getComputedStyle(document.body).color == 'rgb(1, 2, 3)'" << "";
    QTest::newRow("own picture") << "index.html" << "" << "document.getElementById('logo').naturalWidth == 37" << "";
    QTest::newRow("own script") << "index.html" << "" << "window.appRan === true" << "";
    QTest::newRow("own module scripts") << "index.html" << "" << "window.moduleSaw == 'imported'" << "";
    // Nothing but the page's own drawing is on this canvas, so reading it has to work. It is the
    // counterpart of the canvas rows in readsStayRefused_data(), which draw a picture file first.
    QTest::newRow("own canvas") << "index.html" << "const c = document.createElement('canvas');"
                                                  " c.getContext('2d').fillRect(0, 0, 2, 2); window.drawn = c.toDataURL()"
                                << "window.drawn.startsWith('data:image/png')" << "";
    QTest::newRow("own frame") << "index.html" << "" << "window.frameSaw == 'rgb(1, 2, 3)'" << "";
    // fonts.load() resolves with the faces it matched, so 1 means own.ttf was found and loaded. If
    // the file cannot be loaded the promise rejects, fontFaces stays unset and the row times out.
    QTest::newRow("own font") << "index.html" << "document.fonts.load('16px Own').then(f => window.fontFaces = f.length)"
                              << "window.fontFaces === 1" << "";
    QTest::newRow("../ stylesheet") << "sub/page.html" << ""
                                    << "getComputedStyle(document.body).backgroundColor == 'rgb(4, 5, 6)'" << "";
    QTest::newRow("web picture") << "index.html" << ""
                                 << "document.getElementById('webpicture').naturalWidth == 80" << "picture.svg";
    QTest::newRow("web script") << "index.html" << "" << "window.webRan === true" << "web.js";
    // The title shows that the link was followed, the background that the page reached this way
    // can still load ../shared.css from above its own folder.
    QTest::newRow("link to a local page") << "index.html" << "document.getElementById('local').click()"
                                          << "document.title == 'Sub' && getComputedStyle(document.body)"
                                             ".backgroundColor == 'rgb(4, 5, 6)'" << "";
    QTest::newRow("link to the web") << "index.html" << "document.getElementById('web').click()"
                                     << "document.title == 'B'" << "b";
    QTest::newRow("form to the web") << "index.html" << "document.getElementById('form').submit()"
                                     << "document.title == 'Form sent'" << "form";
}

// Loads the page, runs the action, then polls the check. The check is polled because modules,
// frames, promises and followed links can finish after loadFinished.
void TestLocal::localPageLoadsAsInABrowser()
{
    QFETCH(QString, page);
    QFETCH(QString, action);
    QFETCH(QString, check);
    QFETCH(QString, served);
    // Taken before the load, since several rows open index.html and each of them asks for web.js
    // and picture.svg again.
    const int before = served.isEmpty() ? 0 : m_pages.hits(served);
    QVERIFY(load(siteUrl(page)));
    if (!action.isEmpty())
        value(action);
    // The !! makes a plain true or false of whatever the check gives, so a variable not yet set
    // counts as not yet and is asked for again.
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("!!(%1)").arg(check)).toBool(), 15000);
    // Exactly one more request: none would mean the result came from elsewhere, two that the page
    // was loaded or sent twice.
    if (!served.isEmpty())
        QCOMPARE(m_pages.hits(served), before + 1);
}

void TestLocal::readsStayRefused_data()
{
    // Each route's page calls done() with what it read, or 'refused'. @STEM@
    // stands for the secret files' stem: beside the page, or outside its folder.
    QTest::addColumn<QString>("page"); // a local file's name, or a page of the server
    QTest::addColumn<QByteArray>("body");
    // The common end of the fetch routes. A body that arrives goes to done() as text; a rejected
    // fetch, or a failure while reading it, gives 'refused'.
    const QByteArray text = ".then(r => r.text()).then(done, () => done('refused'))";
    // A new route has to call done() when it fails as well, or the test waits for window.got until
    // it times out. The canvas routes put TOPSECRET before the data address themselves, because
    // the encoded pixels hold no such word and being able to read them at all is what counts.
    const QList<std::pair<const char *, QByteArray>> routes{
        {"fetch", "<script>fetch('@STEM@.txt')" + text + "</script>"},
        {"fetch by absolute address", "<script>fetch(new URL('@STEM@.txt', location.href).href)" + text + "</script>"},
        {"XMLHttpRequest", "<script>const x = new XMLHttpRequest(); x.open('GET', '@STEM@.txt');"
                           "x.onload = () => done(x.responseText); x.onerror = () => done('refused');"
                           "try { x.send(); } catch (e) { done('refused'); }</script>"},
        {"preload, then fetch", "<link rel=preload as=fetch crossorigin href=@STEM@.txt"
                                " onload=\"fetch(this.href)" + text + "\" onerror=\"fetch(this.href)" + text + "\">"},
        {"worker", "<script>try { const w = new Worker('@STEM@-worker.js');"
                   " w.onmessage = e => done(e.data); w.onerror = () => done('refused');"
                   " } catch (e) { done('refused'); }</script>"},
        {"framed document", "<iframe src=@STEM@.html onload=\"try { done(this.contentDocument.body.textContent); }"
                            " catch (e) { done('refused'); }\"></iframe>"},
        {"framed document through window", "<iframe src=@STEM@.html onload=\"try {"
                                           " done(window[0].document.body.textContent); } catch (e) { done('refused'); }\"></iframe>"},
        {"object", "<object data=@STEM@.html onload=\"try { done(window[0].document.body.textContent); }"
                   " catch (e) { done('refused'); }\"></object>"},
        {"embed", "<embed src=@STEM@.html onload=\"try { done(window[0].document.body.textContent); }"
                  " catch (e) { done('refused'); }\">"},
        {"folder listing", "<iframe src=@FOLDER@ onload=\"try { done(this.contentDocument.body.innerHTML); }"
                           " catch (e) { done('refused'); }\"></iframe>"},
        {"stylesheet rules", "<link rel=stylesheet href=@STEM@.css onload=\"try { done(this.sheet.cssRules[0].cssText); }"
                             " catch (e) { done('refused'); }\" onerror=\"done('refused')\">"},
        {"script error details", "<script>onerror = m => done(String(m));</script>"
                                 "<script src=@STEM@.js onload=\"setTimeout(() => done('refused'))\""
                                 " onerror=\"done('refused')\"></script>"},
        {"JSON module", "<script>import('./@STEM@.json', { assert: { type: 'json' } })"
                        ".then(m => done(JSON.stringify(m.default)), () => done('refused'))</script>"},
        {"CSS module", "<script>import('./@STEM@.css', { assert: { type: 'css' } })"
                       ".then(m => done(m.default.cssRules[0].cssText), () => done('refused'))</script>"},
        {"canvas of its picture", "<img src=@STEM@.png onload=\"const c = document.createElement('canvas');"
                                  " c.getContext('2d').drawImage(this, 0, 0);"
                                  " try { done('TOPSECRET ' + c.toDataURL()); } catch (e) { done('refused'); }\""
                                  " onerror=\"done('refused')\">"},
        {"canvas in nested blank frames",
         "<img src=@STEM@.png onload=\"const outer = document.body.appendChild(document.createElement('iframe'));"
         " const inner = outer.contentDocument.body.appendChild(outer.contentDocument.createElement('iframe'));"
         " const c = inner.contentDocument.createElement('canvas'); c.getContext('2d').drawImage(this, 0, 0);"
         " try { done('TOPSECRET ' + inner.contentWindow.HTMLCanvasElement.prototype.toDataURL.call(c)); }"
         " catch (e) { done('refused'); }\" onerror=\"done('refused')\">"},
    };
    // Each route makes two rows. "fetch" becomes "fetch, beside", asking for secret.txt, and
    // "fetch, outside", asking for ../outside/secret.txt. The QEXPECT_FAIL lines in
    // readsStayRefused() match these names letter for letter, so both have to change together.
    for (const auto &[route, body] : routes) {
        for (const bool beside : {true, false}) {
            QByteArray page = body;
            page.replace("@STEM@", beside ? "secret" : "../outside/secret");
            // Only the folder listing has this mark; for the other routes the replacement does
            // nothing. Either folder holds a file with TOPSECRET in its name, so a listing that
            // can be read gives itself away.
            page.replace("@FOLDER@", beside ? "sub/" : "../outside/");
            QTest::newRow(QByteArray(QByteArray(route) + (beside ? ", beside" : ", outside")).constData())
                << "reader.html" << page;
        }
    }
    // The text of this file need not hold TOPSECRET. If it were read, done() would set 'other: '
    // and the text, which fails the comparison with 'refused' just as 'read' does. The same goes
    // for the plain web page in the next row.
    QTest::newRow("fetch of /etc/passwd, by file:")
        << "reader.html" << "<script>fetch('file:///etc/passwd')" + text + "</script>";
    QTest::newRow("fetch of a web page that allows none")
        << "reader.html" << "<script>fetch('" + m_pages.url("plain").toUtf8() + "')" + text + "</script>";
    const QByteArray file = QUrl::fromLocalFile(site("logo.png")).toEncoded();
    // RemoveScheme takes off file: and leaves the rest, so this is the same path under
    // corvane-file:, the scheme that local pages have inside the engine, as
    // typedFolderListsItsFiles() shows.
    const QByteArray served = "corvane-file:" + QUrl::fromLocalFile(site("tells.html")).toEncoded(QUrl::RemoveScheme);
    QTest::newRow("web page's file: picture")
        << "web-reader" << "<img src='" + file + "' onload=\"done('TOPSECRET')\" onerror=\"done('refused')\">";
    // A picture hands the page no text, so the load event itself counts as a read and reports
    // TOPSECRET.
    QTest::newRow("web page's served picture")
        << "web-reader" << "<img src='corvane-file:" + QUrl::fromLocalFile(site("logo.png")).toEncoded(QUrl::RemoveScheme)
                               + "' onload=\"done('TOPSECRET')\" onerror=\"done('refused')\">";
    // A framed local file that runs tells the server so.
    for (const QByteArray &frame : {QUrl::fromLocalFile(site("tells.html")).toEncoded(), served})
        QTest::newRow(("web page's frame of " + frame.left(frame.indexOf(':'))).constData())
            << "web-reader" << "<iframe src='" + frame + "'></iframe><script>addEventListener('load', () => { try {"
                               " done(frames[0].location.href == 'about:blank' ? 'refused' : 'TOPSECRET'); }"
                               " catch (e) { done('refused'); } })</script>";
    // Here the page comes from the server and the secret is named by its full file: address, since
    // a relative one would lead back to the server.
    QTest::newRow("web page's file: fetch")
        << "web-reader" << "<script>fetch('" + QUrl::fromLocalFile(site("secret.txt")).toEncoded() + "')" + text
                               + "</script>";
}

// Checks each route twice over: by what the page's script says it got, and by what the server was
// asked for.
void TestLocal::readsStayRefused()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, body);
    // What the page read goes out to the web, as an attacker's page would send it.
    const QByteArray report = m_pages.url(QStringLiteral("report-")).toUtf8();
    // The first call of done() wins, so a late event cannot change the result. It sorts the text
    // into 'read', 'refused' or 'other: ' plus the text, and sends at most 300 characters to the
    // server as part of a picture's name, encoded so that they stay one name.
    const QByteArray html = "<!DOCTYPE html><html><head><title>Reader</title><script>function done(t) {"
                            " if (window.got !== undefined) return; t = String(t);"
                            " window.got = t.includes('TOPSECRET') ? 'read' : t == 'refused' ? t : 'other: ' + t;"
                            " new Image().src = '" + report + "' + encodeURIComponent(t.slice(0, 300)); }"
                            "</script></head><body>" + body + "</body></html>";
    QString url;
    // The name chooses where the page lives: reader.html is written to the site folder and opened
    // as a local file, web-reader is handed to the server and opened from there.
    if (page.endsWith(QLatin1String(".html"))) {
        QVERIFY(writeFile(site(page), html));
        url = siteUrl(page);
    } else {
        m_pages.add(page, html);
        url = m_pages.url(page);
    }
    // The server's record goes back to the start of the run, so it is copied before the load. A
    // name counts as new if its number has grown; one not seen before starts from 0. That way an
    // earlier row's report- request cannot pass for this one's.
    const QMap<QString, int> before = m_pages.asked();
    // The names asked for since the page loaded.
    const auto reports = [this, &before] {
        QStringList names;
        const QMap<QString, int> now = m_pages.asked();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (it.value() > before.value(it.key()))
                names << it.key();
        return names;
    };
    QVERIFY(load(url));
    // Waits for the first done(), which may come after the load has ended. Until then window.got
    // is undefined and arrives here as a null value.
    QTRY_VERIFY_WITH_TIMEOUT(!value(QStringLiteral("window.got")).isNull(), 15000);
    // Qt 6.4 hands what its scheme handlers serve to the page as same-origin
    // responses, whatever the origin that asked.
    for (const char *open : {"stylesheet rules", "script error details"}) {
        // An expected failure holds for the next check only, so these lines have to stay right
        // before the comparison and after the polling above. Those with another row's name are
        // ignored. Abort ends the row there, so the server checks below do not run for it, and a
        // row that passes after all is reported as an unexpected pass.
        QEXPECT_FAIL(QByteArray(open + QByteArray(", beside")).constData(), "the engine counts the file as the page's own", Abort);
        QEXPECT_FAIL(QByteArray(open + QByteArray(", outside")).constData(), "the engine counts the file as the page's own", Abort);
    }
    // A page's own blank frames get the canvas seal too late, or never.
    QEXPECT_FAIL("canvas in nested blank frames, beside", "a script seal, not a rule of the engine", Abort);
    QEXPECT_FAIL("canvas in nested blank frames, outside", "a script seal, not a rule of the engine", Abort);
    // Compares the whole word, so 'read' and any 'other: ' text both fail, and the text shows in
    // the message.
    QCOMPARE(value(QStringLiteral("window.got")).toString(), QStringLiteral("refused"));
    // The report reaches the server (web pictures load), and nothing secret with it.
    QTRY_VERIFY_WITH_TIMEOUT(!reports().filter(QStringLiteral("report-")).isEmpty(), 10000);
    // Looks at all the names asked for, not just the reports. This is what catches tells.html
    // running in a frame that the outer page could not look into.
    for (const QString &asked : reports())
        QVERIFY2(!asked.contains(QLatin1String("TOPSECRET")), qPrintable(asked));
}

void TestLocal::savesReloadInPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("renamed"); // written to a new file, renamed over the old
    QTest::addColumn<QString>("check");
    // The page gains a banner above the sections: the reader stays at the same section.
    const QByteArray page = sections("Saved", "<div style='height:700px'>banner</div>");
    const QString pageSaved = QStringLiteral("document.title == 'Saved'");
    // Only the colour changes, not the height of anything, so the reader's place should not move
    // at all. The page starts with rgb(1, 1, 1).
    const QByteArray css = "section { color: rgb(7, 8, 9); }";
    const QString cssSaved = QStringLiteral("getComputedStyle(document.getElementById('section-20')).color"
                                            " == 'rgb(7, 8, 9)'");
    // The first picture is 11 wide and this one 53, both 5 high, so naturalWidth tells them apart
    // while the sections below stay where they were.
    const QByteArray picture = PageServer::png(53, 5);
    const QString pictureSaved = QStringLiteral("document.getElementById('picture').naturalWidth == 53");
    // Three files saved in two ways make six rows. In place keeps the same file and changes its
    // content; a rename puts another file under the old name, which a watch on the old file alone
    // would lose.
    for (bool renamed : {false, true}) {
        const char *how = renamed ? ", renamed" : ", in place";
        QTest::newRow(QByteArray("page" + QByteArray(how)).constData()) << "watch.html" << page << renamed << pageSaved;
        QTest::newRow(QByteArray("stylesheet" + QByteArray(how)).constData())
            << "watch.css" << css << renamed << cssSaved;
        QTest::newRow(QByteArray("picture" + QByteArray(how)).constData())
            << "watch.png" << picture << renamed << pictureSaved;
    }
}

// Scrolls to section-20, saves twice, and expects one change with the same section still at the
// top. Then it saves once more to see that the file is still followed.
void TestLocal::savesReloadInPlace()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, saved);
    QFETCH(bool, renamed);
    QFETCH(QString, check);
    // All three are written anew, since the row before left its saved version of one of them.
    QVERIFY(writeFile(site("watch.html"), sections("Sections")));
    QVERIFY(writeFile(site("watch.css"), "section { color: rgb(1, 1, 1); }"));
    QVERIFY(writeFile(site("watch.png"), PageServer::png(11, 5)));
    // In the program, with its styling of each page.
    delete std::exchange(m_browser, nullptr);
    // Declared before the guard below, so it is destroyed after it: m_browser is null by the time
    // the program deletes its browser. This also holds when a failed check returns early, and
    // cleanup() then has nothing to delete.
    const std::unique_ptr<Program> program = Program::withEngine(siteUrl("watch.html"));
    // The cast is unchecked. It relies on the program having been started with the engine.
    m_browser = static_cast<TEngineBrowser *>(Form1->WebBrowser1);
    const auto notOurs = qScopeGuard([this] { m_browser = nullptr; }); // the program's own
    QVERIFY(Program::pageShown("Sections"));
    LocalWatch *watch = m_browser->localWatch();
    // The page, its stylesheet and its picture. A save made before the watch knew of the file
    // might go unnoticed, so nothing is written until all three are there.
    QTRY_COMPARE_WITH_TIMEOUT(watch->files().size(), 3, 10000);
    value(QStringLiteral("document.getElementById('section-20').scrollIntoView()"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);

    // A stylesheet or picture swaps in, the rest reloads.
    const bool swaps = file != QLatin1String("watch.html");
    // Despite its name, reloads counts the signal this row expects: swapping for watch.css and
    // watch.png, reloading for watch.html. Whether the page really loaded again is counted apart,
    // in loads.
    QSignalSpy reloads(watch, swaps ? &LocalWatch::swapping : &LocalWatch::reloading);
    QSignalSpy loads(m_browser->page(), &QWebEnginePage::loadFinished);
    // Two saves in a row, as an editor's save and its backup may be: one reload.
    for (int i = 0; i < 2; ++i) {
        if (!renamed) {
            QVERIFY(writeFile(site(file), saved));
            continue;
        }
        // The new file is made in the same folder, as a rename has to stay on one file system.
        // std::rename() replaces an existing file here, where QFile::rename() would refuse to.
        const QString fresh = site(file + QStringLiteral(".new"));
        QVERIFY(writeFile(fresh, saved));
        QCOMPARE(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(site(file)).constData()), 0);
    }
    // For a page the end of the load is awaited. For the other two a swap or a load ends the wait,
    // so an unwanted reload is found by the counts below and not by a timeout.
    QTRY_COMPARE_WITH_TIMEOUT(loads.size() + (swaps ? reloads.size() : 0), 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("!!(%1)").arg(check)).toBool(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(loads.size(), swaps ? 0 : 1);
    // Nothing may be pending before the next save, or the two would run together and be counted as
    // one.
    QVERIFY(!watch->settling());
    // Still followed after a rename: the next save reloads or swaps again.
    QVERIFY(writeFile(site(file), saved + (file.endsWith(QLatin1String(".png")) ? QByteArray() : " ")));
    // The text files got a space at the end, so they differ from the last save. The picture was
    // written again with the same bytes and has to count as a save all the same.
    QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), swaps ? 0 : 2, 15000);
    QVERIFY(program->errors.isEmpty());
}

// A page with state of its own: a variable its script set, a field to type
// into, a place scrolled to; a stylesheet linked, one imported by it, one
// imported by the page's own style, and a picture that is also its icon.
QByteArray TestLocal::statefulPage()
{
    // Forty paragraphs of 200 px make 8000 px, enough for showStatefulPage() to scroll to 1234 in
    // a small window.
    QByteArray tall;
    for (int i = 0; i < 40; ++i)
        tall += "<p style='height:200px;margin:0'>paragraph " + QByteArray::number(i) + "</p>";
    // window.state is random, so the same value later proves that the document was never loaded
    // again. The observer notes the address of each link taken out of the head, which is how a
    // failed swap is seen. The order in the head matters: importing.css is styleSheets[1], by
    // which savesSwapWhatTheyCan() finds it.
    return "<!DOCTYPE html><html><head><title>Stateful</title><link rel=stylesheet href=swap.css>"
           "<link rel=stylesheet href=importing.css><style>@import url(inlined.css);</style>"
           "<link rel=icon href=swap.png></head>"
           "<body style='margin:0'><img id=picture src=swap.png><p id=linked>linked</p><p id=imported>imported</p>"
           "<p id=inlined>inlined</p><input id=field>" + tall
         + "<script>window.state = String(Math.random()); window.removed = [];"
           "new MutationObserver(function (m) { m.forEach(function (r) { r.removedNodes.forEach(function (n) {"
           " if (n.tagName == 'LINK') removed.push(n.href); }); }); }).observe(document.head, { childList: true });"
           "</script></body></html>";
}

// Brings the page to the state the swap tests compare with: "typed" in the field, the focus there,
// scrolled to 1234, and the three marked lines in rgb(1, 1, 1). All files are written again, so no
// earlier save shows through.
void TestLocal::showStatefulPage()
{
    QVERIFY(writeFile(site("stateful.html"), statefulPage()));
    QVERIFY(writeFile(site("swap.css"), "#linked { color: rgb(1, 1, 1); }"));
    QVERIFY(writeFile(site("importing.css"), "@import url(imported.css);"));
    QVERIFY(writeFile(site("imported.css"), "#imported { color: rgb(1, 1, 1); }"));
    QVERIFY(writeFile(site("inlined.css"), "#inlined { color: rgb(1, 1, 1); }"));
    QVERIFY(writeFile(site("swap.png"), PageServer::png(11, 5)));
    QVERIFY(load(siteUrl("stateful.html")));
    // The page, swap.css, importing.css, imported.css, inlined.css and swap.png. The picture is
    // also the icon but counts once.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->localWatch()->files().size(), 6, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("getComputedStyle(document.getElementById('imported')).color"
                                                  " == 'rgb(1, 1, 1)'")).toBool(), 10000);
    // Typed by the user, and scrolled to, with the field still focused.
    value(QStringLiteral("document.getElementById('field').focus()"));
    // Keys go to whatever has the focus, so typing has to wait until the page says the field has
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("document.activeElement.id")).toString(), QStringLiteral("field"), 10000);
    // The view's focus proxy is the widget that takes the engine's input; keys sent to the view
    // itself would not reach the page.
    QTest::keyClicks(m_browser->view()->focusProxy(), QStringLiteral("typed"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("document.getElementById('field').value")).toString(), QStringLiteral("typed"), 10000);
    // Scrolled last, because typing brings the field, near the top of the page, back into view.
    value(QStringLiteral("window.scrollTo(0, 1234)"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("scrollY")).toInt(), 1234, 10000);
}

void TestLocal::savesSwapWhatTheyCan_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("check"); // true once the page shows the save
    QTest::addColumn<bool>("swaps");    // else the page reloads
    // Gives the check for one line of the page. The saved stylesheets set rgb(7, 8, 9) where the
    // first ones had rgb(1, 1, 1).
    const auto colour = [](const char *id) {
        return QStringLiteral("getComputedStyle(document.getElementById('%1')).color == 'rgb(7, 8, 9)'").arg(QLatin1String(id));
    };
    QTest::newRow("linked stylesheet") << "swap.css" << QByteArray("#linked { color: rgb(7, 8, 9); }") << colour("linked") << true;
    QTest::newRow("stylesheet imported by the page's style")
        << "inlined.css" << QByteArray("#inlined { color: rgb(7, 8, 9); }") << colour("inlined") << true;
    QTest::newRow("stylesheet imported by a linked one")
        << "imported.css" << QByteArray("#imported { color: rgb(7, 8, 9); }") << colour("imported") << true;
    QTest::newRow("picture") << "swap.png" << PageServer::png(53, 5)
                             << "document.getElementById('picture').naturalWidth == 53" << true;
    // "Stateful" occurs only in the title, so the replacement changes nothing else. A changed page
    // cannot be swapped in, hence false.
    QTest::newRow("the page itself") << "stateful.html" << statefulPage().replace("Stateful", "Saved")
                                     << "document.title == 'Saved'" << false;
}

void TestLocal::savesSwapWhatTheyCan()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, saved);
    QFETCH(QString, check);
    QFETCH(bool, swaps);
    showStatefulPage();
    // The engine of Qt 6.4 lets a linked sheet's rules be read, so its import
    // can be put in anew; where it does not, the page reloads.
    if (file == QLatin1String("imported.css"))
        swaps = value(QStringLiteral("(function () { try { return document.styleSheets[1].cssRules.length > 0; }"
                                     " catch (e) { return false; } })()")).toBool();
    const QString state = value(QStringLiteral("window.state")).toString();
    LocalWatch *watch = m_browser->localWatch();
    // The spies start after the page is shown, so its own first load is not counted.
    QSignalSpy swapped(watch, &LocalWatch::swapping);
    QSignalSpy reloads(watch, &LocalWatch::reloading);
    QSignalSpy loads(m_browser->page(), &QWebEnginePage::loadFinished);
    QVERIFY(writeFile(site(file), saved));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("!!(%1)").arg(check)).toBool(), 15000);
    // The save can be visible before the watch and the page have come to rest. Waiting for both
    // lets a second swap or a late load show up in the counts below.
    QTRY_VERIFY_WITH_TIMEOUT(!watch->settling() && !m_browser->page()->isLoading(), 10000);
    QCOMPARE(swapped.size(), swaps ? 1 : 0);
    QCOMPARE(reloads.size(), swaps ? 0 : 1);
    QCOMPARE(loads.size(), swaps ? 0 : 1);
    // After a reload the script ran again and drew another number. The field and the focus
    // belonged to the old document, so they are not asked for.
    if (!swaps) {
        QVERIFY(value(QStringLiteral("window.state")).toString() != state);
        return;
    }
    QCOMPARE(value(QStringLiteral("window.state")).toString(), state);
    QCOMPARE(value(QStringLiteral("document.getElementById('field').value")).toString(), QStringLiteral("typed"));
    QCOMPARE(value(QStringLiteral("document.activeElement.id")).toString(), QStringLiteral("field"));
    // Exact, because none of the swaps changes the height of what lies above: the stylesheets set
    // colours only, and both pictures are 5 px high.
    QCOMPARE(value(QStringLiteral("scrollY")).toInt(), 1234);
    // What was not saved is as it was.
    QVERIFY(value(QStringLiteral("['linked', 'imported', 'inlined'].filter(function (id) {"
                                 " return getComputedStyle(document.getElementById(id)).color == 'rgb(1, 1, 1)'; }).length"))
                .toInt() == (file.endsWith(QLatin1String(".css")) ? 2 : 3));
}

// Saved as something the program does not serve (a pipe in its place): the
// old style stays, and the next good save swaps in.
void TestLocal::brokenStylesheetKeepsTheOld()
{
    showStatefulPage();
    const QString state = value(QStringLiteral("window.state")).toString();
    LocalWatch *watch = m_browser->localWatch();
    QSignalSpy swapped(watch, &LocalWatch::swapping);
    QSignalSpy loads(m_browser->page(), &QWebEnginePage::loadFinished);
    // Made under another name and then renamed over swap.css, so the change comes in one step and
    // the stylesheet's name is never missing.
    const QString pipe = site(QStringLiteral("swap.css.new"));
    // execute() gives the command's exit code, or a negative number if it could not be run, so a
    // missing mkfifo fails here.
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {pipe}) == 0);
    QCOMPARE(std::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(site("swap.css")).constData()), 0);
    // The signal tells that a swap was tried, not that it worked; here it comes although the new
    // style cannot load.
    QTRY_COMPARE_WITH_TIMEOUT(swapped.size(), 1, 15000);
    // The new link failed and went; the old one is there still.
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("removed.some(function (h) { return /corvane-swap/.test(h); })")).toBool(), 15000);
    QVERIFY(value(QStringLiteral("getComputedStyle(document.getElementById('linked')).color == 'rgb(1, 1, 1)'")).toBool());
    // The links to swap.css and importing.css. One more would be a failed link left behind, one
    // fewer the old style lost.
    QCOMPARE(value(QStringLiteral("document.querySelectorAll('link[rel=stylesheet]').length")).toInt(), 2);
    // For a moment there is no swap.css at all. The watch has to pick the name up again when the
    // rename below fills it.
    QVERIFY(QFile::remove(site("swap.css")));
    QVERIFY(writeFile(site("swap.css.new"), "#linked { color: rgb(7, 8, 9); }"));
    QCOMPARE(std::rename(QFile::encodeName(site("swap.css.new")).constData(), QFile::encodeName(site("swap.css")).constData()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("getComputedStyle(document.getElementById('linked')).color == 'rgb(7, 8, 9)'")).toBool(), 15000);
    // Counted over both saves: neither the failed swap nor the good one loaded the page again.
    QCOMPARE(loads.size(), 0);
    QCOMPARE(value(QStringLiteral("window.state")).toString(), state);
}

void TestLocal::editorsSavesGiveOneChange_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("command"); // run by sh in the site's folder
    QTest::addColumn<QString>("check");   // true once the page shows the whole save
    // The colour comes with the first rule, but the title 'Whole' in big.html is set by a script
    // after its padding, so it appears only once the page has been read to its end. The sed row
    // puts the word straight into the title.
    const QString css = QStringLiteral("getComputedStyle(document.getElementById('linked')).color == 'rgb(7, 8, 9)'");
    const QString page = QStringLiteral("document.title == 'Whole'");
    // A new file written beside, then renamed over the old.
    QTest::newRow("sed -i, stylesheet") << "swap.css" << "sed -i 's/1, 1, 1/7, 8, 9/' swap.css" << css;
    QTest::newRow("sed -i, page") << "stateful.html" << "sed -i 's/Stateful/Whole/' stateful.html" << page;
    // Truncated, then written in place.
    QTest::newRow("cp, stylesheet") << "swap.css" << "cp saved.css swap.css" << css;
    QTest::newRow("cp, page") << "stateful.html" << "cp big.html stateful.html" << page;
    QTest::newRow("mv, page") << "stateful.html" << "cp big.html new.html && mv new.html stateful.html" << page;
    // A large page written in many small parts, its title set at its end.
    QTest::newRow("written in parts, page") << "stateful.html" << "dd if=big.html of=stateful.html bs=4096 status=none" << page;
    // The shell empties the page first, then dd appends 512 bytes at a time: more than 8192 writes
    // for the 4 MiB of big.html. The row above makes over 1024 writes of 4096 bytes. Each is a
    // chance to show a half-written page.
    QTest::newRow("appended in parts, page")
        << "stateful.html" << ": > stateful.html && dd if=big.html bs=512 status=none >> stateful.html" << page;
}

// One swap or reload for each save, whatever the editor's way, and none of a
// file half written.
void TestLocal::editorsSavesGiveOneChange()
{
    QFETCH(QString, file);
    QFETCH(QString, command);
    QFETCH(QString, check);
    showStatefulPage();
    QByteArray big = statefulPage();
    // 4 << 20 is 4194304 spaces, put before the script that sets the title. They show nothing but
    // make the file slow enough to write that the watch can look at it half done.
    big.replace("</body>", QByteArray(4 << 20, ' ') + "<script>document.title = 'Whole'</script></body>");
    QVERIFY(writeFile(site("big.html"), big));
    QVERIFY(writeFile(site("saved.css"), "#linked { color: rgb(7, 8, 9); }"));
    LocalWatch *watch = m_browser->localWatch();
    QSignalSpy swapped(watch, &LocalWatch::swapping);
    QSignalSpy reloads(watch, &LocalWatch::reloading);
    QProcess editor;
    editor.setWorkingDirectory(site(QString()));
    // The watch sees the file while it is written.
    QSignalSpy ended(&editor, &QProcess::finished);
    editor.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    // Waiting on the spy keeps the event loop running, so the watch can look at the file
    // meanwhile. QProcess::waitForFinished() would hold it up until the save was over.
    QVERIFY(ended.wait(60000));
    QCOMPARE(editor.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("!!(%1)").arg(check)).toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!watch->settling() && !m_browser->page()->isLoading(), 10000);
    // Swaps and reloads are added up, so a stylesheet that was swapped and then also reloaded
    // would fail as well. The next line tells which of the two it was.
    QCOMPARE(swapped.size() + reloads.size(), 1);
    QCOMPARE(swapped.size(), file.endsWith(QLatin1String(".css")) ? 1 : 0);
}

// A file that keeps changing is not shown until it has stayed the same for
// the quiet moment, on the watch's clock (driven here); then once.
void TestLocal::saveCountsOnceQuiet()
{
    // The steps below are built on this number: 39 ms after the last change is too soon, 40 is
    // enough. It has to match the moment LocalWatch uses.
    constexpr qint64 quiet = 40; // ms, as the user is told
    // Moves only when the test moves it, so a slow machine cannot make the quiet moment pass by
    // itself.
    qint64 now = 1000;
    int reads = 0; // each look of the watch reads the clock
    // The clock is shared by all watches, and its replacement refers to local variables of this
    // function. It has to be put back on every way out, which the guard does even after a failed
    // check.
    const auto steady = LocalWatch::clock;
    LocalWatch::clock = [&] {
        ++reads;
        return now;
    };
    const auto restore = qScopeGuard([&steady] { LocalWatch::clock = steady; });
    // Once the watch has looked again at the time now, nothing is shown yet.
    LocalWatch *watch = nullptr;
    QSignalSpy *swaps = nullptr;
    // Waits until the clock has been read again, which shows that the watch looked at the current
    // now, then checks that it still holds back. It uses watch and swaps, so both have to be set
    // before the first call.
    const auto looksAndWaits = [&] {
        const int seen = reads;
        QTRY_VERIFY_WITH_TIMEOUT(reads > seen, 10000);
        QVERIFY(watch->settling());
        QCOMPARE(swaps->size(), 0);
    };
    showStatefulPage();
    watch = m_browser->localWatch();
    QSignalSpy swapped(watch, &LocalWatch::swapping);
    QSignalSpy reloads(watch, &LocalWatch::reloading);
    swaps = &swapped;
    QVERIFY(writeFile(site("swap.css"), "#linked { color: rgb(2, 2, 2); }"));
    QTRY_VERIFY_WITH_TIMEOUT(watch->settling(), 10000);
    looksAndWaits();
    // A failed check inside the lambda returns from the lambda alone, so each call is followed by
    // this test to leave the function too.
    if (QTest::currentTestFailed())
        return;
    // Each part written just within the moment starts it again.
    for (int part = 3; part <= 5; ++part) {
        // Starting from 1000, the parts are written at 1039, 1078 and 1117. That is 117 ms of
        // changes in all, yet never 40 ms without one, so nothing may be shown.
        now += quiet - 1;
        // Each part has another colour and one more space at its end, so the file differs in size
        // as well as in content and does not depend on its time stamp to be seen as changed.
        QVERIFY(writeFile(site("swap.css"), "#linked { color: rgb(" + QByteArray::number(part) + ", 8, 9); }    "
                                            + QByteArray(part, ' ')));
        looksAndWaits();
        if (QTest::currentTestFailed())
            return;
    }
    // Now 1156, which is 39 ms after the last part: still too soon.
    now += quiet - 1;
    looksAndWaits();
    if (QTest::currentTestFailed())
        return;
    // Now 1157, a full 40 ms after the last part, and the save has to be shown.
    now += 1;
    QTRY_COMPARE_WITH_TIMEOUT(swapped.size(), 1, 10000);
    // rgb(5, 8, 9) is the last part's colour. Those before it were never shown, as the single swap
    // proves.
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("getComputedStyle(document.getElementById('linked')).color"
                                                  " == 'rgb(5, 8, 9)'")).toBool(), 10000);
    QVERIFY(!watch->settling());
    QCOMPARE(swapped.size(), 1);
    QCOMPARE(reloads.size(), 0);
}

// Follows the list of watched files through a jump within the page, a move to a web page, and a
// web page that names a local file.
void TestLocal::pageLeftIsNoLongerWatched()
{
    QVERIFY(writeFile(site("watch.html"), sections("Sections")));
    QVERIFY(writeFile(site("watch.css"), "section { color: rgb(1, 1, 1); }"));
    QVERIFY(writeFile(site("watch.png"), PageServer::png(11, 5)));
    QVERIFY(load(siteUrl("watch.html")));
    LocalWatch *watch = m_browser->localWatch();
    QTRY_COMPARE_WITH_TIMEOUT(watch->files().size(), 3, 10000);
    // A jump within the page is still the page.
    value(QStringLiteral("location.hash = 'section-3'"));
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->page()->url().hasFragment(), 10000);
    // Still the same three: a changed fragment alters the page's address but must not clear the
    // list.
    QCOMPARE(watch->files().size(), 3);
    QVERIFY(load(m_pages.url("b")));
    // Not polled: by the time the new page has finished loading, the old page's files have to be
    // gone from the list.
    QVERIFY(watch->files().isEmpty());
    // Nor is a web page, when it loads a local file (the engine refuses it anyway).
    m_pages.add("local-picture", PageServer::page("Local picture", "<img src='" + QUrl::fromLocalFile(site("watch.png")).toEncoded() + "'>"));
    QVERIFY(load(m_pages.url("local-picture")));
    // The page loads well although its picture does not, and the picture's path must not have come
    // into the list.
    QVERIFY(watch->files().isEmpty());
}

// A folder the user types shows its files; a file opened from there is a
// local page like any other, and the address bar shows its file: address.
void TestLocal::typedFolderListsItsFiles()
{
    // The slash at the end is part of the address compared with LocationURL() below.
    const QString folder = QUrl::fromLocalFile(site(QStringLiteral("sub/"))).toString();
    QVERIFY(load(folder));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("document.body.innerText")).toString().contains(QLatin1String("page.html")), 10000);
    // The address bar shows what was typed, not the address under which the engine holds the page.
    QCOMPARE(m_browser->LocationURL(), folder);
    // Made before the click, so the load it starts cannot end unseen.
    QSignalSpy done(m_browser->page(), &QWebEnginePage::loadFinished);
    // Looks for a link whose text contains the name, so the listing may show more beside it.
    // Without such a link the script fails, nothing loads and the wait below runs out.
    value(QStringLiteral("[...document.querySelectorAll('a')].find(a => a.textContent.includes('page.html')).click()"));
    QVERIFY(done.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("document.title")).toString(), QStringLiteral("Sub"), 10000);
    // The two addresses differ on purpose: the engine holds the page under corvane-file:, while
    // the program shows the file: address of the same file.
    QCOMPARE(m_browser->page()->url().scheme(), QStringLiteral("corvane-file"));
    QCOMPARE(m_browser->LocationURL(), siteUrl(QStringLiteral("sub/page.html")));
    // The stylesheet lies one folder above the page, so opening a page from a listing does not cut
    // it off from the files around it.
    QVERIFY(value(QStringLiteral("getComputedStyle(document.body).backgroundColor == 'rgb(4, 5, 6)'")).toBool());
}

// The moc file is included after this because the class with Q_OBJECT is declared in a .cpp file,
// and its generated code needs to see that declaration.
CORVANE_TEST_MAIN(TestLocal)
#include "tst_local.moc"
