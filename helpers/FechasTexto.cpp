/*
 * Composes short date texts from the parts that Fechas.h takes out of a date, each result
 * replacing Resultado whole.
 */
#include "helpers/FechasTexto.h"

#include "helpers/Fechas.h"

void AnioDosCifrasTexto(const QDateTime& Fecha, QString& Resultado)
{
    // Padding to four digits comes before the cut, so a short year still has a third and fourth
    // character: 987 becomes "0987" and gives "87".
    Resultado = QStringLiteral("%1").arg(AnioFecha(Fecha), 4, 10, QLatin1Char('0')).mid(2, 2);
}

void FechaEnLetras(const QDateTime& Fecha, QString& Resultado)
{
    QString mes;
    NombreMes(MesFecha(Fecha), mes);
    Resultado = QString::number(DiaFecha(Fecha)) + QStringLiteral(" de ") + mes + QStringLiteral(" de ")
                + QString::number(AnioFecha(Fecha));
}

void FechaAAMMDD(const QDateTime& Fecha, QString& Resultado)
{
    QString anio, mes, dia;
    AnioDosCifrasTexto(Fecha, anio);
    MesTexto(Fecha, mes);
    DiaTexto(Fecha, dia);
    Resultado = anio + mes + dia;
}
