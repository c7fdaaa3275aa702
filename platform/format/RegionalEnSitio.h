#pragma once
// Texts of the formatting service written into a text the caller hands
// over: its room is used again when it is not shared and the characters fit
// in it, else the text is made anew as the text-giving forms make it. A
// listing hands on the room of the texts of a page already written, so that
// the texts of its values are made without asking the heap for each.
#include <QDate>
#include <QString>
#include <QTime>

namespace fw {

// Texto becomes the N characters at Caracteres.
void AsignarTextoEnSitio(QString& Texto, const char16_t* Caracteres, qsizetype N);
// Texto becomes a copy of Origen's characters (Origen itself, shared, when
// they do not fit).
void AsignarTextoEnSitio(QString& Texto, const QString& Origen);
// Texto becomes the text of UTF-8 bytes, as QString::fromUtf8 reads them.
void AsignarUtf8EnSitio(QString& Texto, const char* Utf8, qsizetype Bytes);
// A whole number as QString::number writes it.
void EnteroEnSitio(qlonglong Valor, QString& Texto);
// As FormatearConPlantilla(Valor, Plantilla) and FechaHoraRegional(Fecha,
// Hora) give them.
void FormatearConPlantilla(long double Valor, const QString& Plantilla, QString& Texto);
void FechaHoraRegional(const QDate& Fecha, const QTime& Hora, QString& Texto);

} // namespace fw
