/*
 * Turns an XML answer into a flat list by keeping a stack of open elements: a start tag pushes a
 * record, text goes to the record on top, and an end tag pops it, hands its text to its parent and
 * appends it to the list. A child therefore stands before its parent in the list, which the two
 * lookups scan by exact name.
 */
#include "shipping/carriers/RespuestaXml.h"

#include <QXmlStreamReader>

bool LeerRespuestaXml(const QString& Xml, QList<TElementoRespuesta>& Elementos)
{
    Elementos.clear();
    // Tested on the raw text before parsing, so the same characters inside a comment also refuse
    // the answer.
    if (Xml.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        return false;
    QXmlStreamReader r(Xml);
    QList<TElementoRespuesta> pila;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            TElementoRespuesta e;
            e.Nombre = r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                e.Atributos.insert(a.name().toString(), a.value().toString());
            pila.append(e);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!pila.isEmpty())
                pila.last().Texto += r.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (pila.isEmpty())
                break;
            TElementoRespuesta e = pila.takeLast();
            // Trimmed only at the close, because the text may arrive in several pieces.
            e.Texto = e.Texto.trimmed();
            // Of two children of one name with texts 1 and 2 the parent keeps 1; both still reach
            // the list.
            if (!pila.isEmpty() && !pila.last().Hijos.contains(e.Nombre))
                pila.last().Hijos.insert(e.Nombre, e.Texto);
            Elementos.append(e);
            break;
        }
        default:
            break;
        }
    }
    // Elements closed before the error are already listed, so the partial list is dropped.
    if (r.hasError()) {
        Elementos.clear();
        return false;
    }
    return true;
}

QList<TElementoRespuesta> ElementosDe(const QList<TElementoRespuesta>& Elementos, const QString& Nombre)
{
    QList<TElementoRespuesta> r;
    for (const TElementoRespuesta& e : Elementos)
        if (e.Nombre == Nombre)
            r.append(e);
    return r;
}

QString TextoDe(const QList<TElementoRespuesta>& Elementos, const QString& Nombre)
{
    for (const TElementoRespuesta& e : Elementos)
        if (e.Nombre == Nombre)
            return e.Texto;
    return QString();
}
