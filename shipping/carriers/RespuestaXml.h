#pragma once
// A carrier's XML answer read as a flat list of its elements in closing
// order: each with its name, attributes, own text and its children's texts
// by name (the first of each). The answer is read without DTD: one that
// declares it, or is not XML, reads as no element and false.
#include <QHash>
#include <QList>
#include <QString>

struct TElementoRespuesta {
    QString Nombre;
    QHash<QString, QString> Atributos;
    QString Texto;
    QHash<QString, QString> Hijos;
};

bool LeerRespuestaXml(const QString& Xml, QList<TElementoRespuesta>& Elementos);
// The elements of a name, in document order of their closing.
QList<TElementoRespuesta> ElementosDe(const QList<TElementoRespuesta>& Elementos, const QString& Nombre);
// The text of the first element of a name.
QString TextoDe(const QList<TElementoRespuesta>& Elementos, const QString& Nombre);
