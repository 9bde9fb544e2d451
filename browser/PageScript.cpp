// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/PageScript.h"
#include "platform/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariantMap>

namespace PageScript {

namespace {
QString literal(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    // A JSON string is a valid script string literal.
    const QByteArray json = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString wrapped(const QString &body)
{
    return QStringLiteral("(function(){try{return {ok:true,value:(function(){%1})()};}"
                          "catch(e){return {ok:false,message:String((e&&e.message)||e)};}})()")
        .arg(body);
}

QString bodyStyleWrite(const QString &property, const QVariant &value)
{
    return QStringLiteral("document.body.style[%1]=%2;").arg(literal(property), literal(value));
}
} // namespace

QString setBodyStylesThenTitle(const QList<BodyStyle> &styles)
{
    // A completion told late can reach the next document while it is still
    // being parsed, before its body: that one is not complete yet, and its
    // own completion comes.
    QString body = QStringLiteral("if(document.readyState==='loading')return null;");
    for (const BodyStyle &style : styles)
        body += bodyStyleWrite(style.property, style.value);
    return wrapped(body + QStringLiteral("return document.title;"));
}

QString keepPlaceAcrossZoom()
{
    // What is at the top of the screen: the first element below its top edge
    // that is no taller than the screen (a whole column would move little as
    // its text reflows), skipping what stays put while the page scrolls; the
    // body when nothing else is there. Its place is kept as the part of it
    // above the top edge, which zooming does not change.
    static const QString place = QStringLiteral(
        "var b=document.body;if(!b)return null;"
        "function fixed(e){for(;e&&e!==b;e=e.parentElement){var p=getComputedStyle(e).position;"
        "if(p==='fixed'||p==='sticky')return true;}return false;}"
        "var first=null;"
        "for(var y=1;y<innerHeight/2;y+=8){var list=document.elementsFromPoint(innerWidth/2,y);"
        "for(var i=0;i<list.length;++i){var e=list[i];"
        "if(e===b||e===document.documentElement||fixed(e))continue;"
        "var h=e.getBoundingClientRect().height;if(!(h>0))continue;"
        "if(!first)first=e;if(h<=innerHeight)return {e:e,f:-e.getBoundingClientRect().top/h};}}"
        "var e=first||b,r=e.getBoundingClientRect();return {e:e,f:r.height>0?-r.top/r.height:0};");
    // Back to that place at the first resize of the viewport the zoom makes
    // (of the visual one, where the page is wider than the screen). The
    // boxes and the scroll are in the same units; a second try mends what
    // the page's own reflow moved. A later zoom's note replaces this one.
    static const QString back = QStringLiteral(
        "var old=window.corvanePlace;if(old)old.drop();"
        "if(!p)return null;"
        "function back(){state.drop();for(var n=0;n<2;++n){var r=p.e.getBoundingClientRect(),"
        "off=r.top+p.f*r.height;if(Math.abs(off)<0.5)break;scrollBy(0,off);}}"
        "var state=window.corvanePlace={drop:function(){removeEventListener('resize',back);"
        "if(window.visualViewport)visualViewport.removeEventListener('resize',back);"
        "if(window.corvanePlace===state)window.corvanePlace=null;}};"
        "addEventListener('resize',back);"
        "if(window.visualViewport)visualViewport.addEventListener('resize',back);");
    return wrapped(QStringLiteral("var p=(function(){%1})();").arg(place) + back + QStringLiteral("return null;"));
}

QString scrollBy(int x, int y, double zoom)
{
    // The page's own pixels are the screen's divided by the zoom.
    return wrapped(QStringLiteral("window.scrollBy(%1/%3,%2/%3);return null;").arg(x).arg(y).arg(literal(zoom)));
}

QVariant unwrap(const QVariant &result)
{
    const QVariantMap map = result.toMap();
    if (!map.contains(QStringLiteral("ok")))
        throw Exception(QStringLiteral("The page gave no answer"));
    if (!map.value(QStringLiteral("ok")).toBool())
        throw Exception(map.value(QStringLiteral("message")).toString());
    return map.value(QStringLiteral("value"));
}

} // namespace PageScript
