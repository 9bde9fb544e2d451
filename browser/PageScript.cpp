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

QString setBodyStyle(const QString &property, const QVariant &value)
{
    return wrapped(bodyStyleWrite(property, value) + QStringLiteral("return null;"));
}

QString setBodyStylesThenTitle(const QList<BodyStyle> &styles)
{
    QString body;
    for (const BodyStyle &style : styles)
        body += bodyStyleWrite(style.property, style.value);
    return wrapped(body + QStringLiteral("return document.title;"));
}

QString scrollBy(int x, int y)
{
    return wrapped(QStringLiteral("window.scrollBy(%1,%2);return null;").arg(x).arg(y));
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
