/*
 * Routines over texts, dates, amounts and numbering series that keep no state between calls. The
 * Name=Value lookup splits the text into lines, finds the name and only then cuts out the value.
 * The series search asks RangoSerie for the bounds of each candidate and keeps the narrowest range
 * that holds the number. A failed search shows in the return value: -1, an empty text, the default
 * or 0.
 */
#include "helpers/FuncionesGenerales.h"

#include <limits>

namespace fw::funciones {

QStringList LineasTexto(const QString& Texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    const qsizetype n = Texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Texto[i];
        if (c == u'\r' || c == u'\n') {
            lineas << Texto.mid(inicio, i - inicio);
            // CR LF is one break; without this step its LF would add an empty line.
            if (c == u'\r' && i + 1 < n && Texto[i + 1] == u'\n')
                ++i;
            inicio = i + 1;
        }
    }
    // Only text after the last break is added here: "a\n" gives one line, while "a\n\nb" keeps the
    // empty one in the middle.
    if (inicio < n)
        lineas << Texto.mid(inicio);
    return lineas;
}

qsizetype IndiceNombreLinea(const QString& Nombre, const QStringList& Lineas)
{
    for (qsizetype i = 0; i < Lineas.size(); ++i) {
        const qsizetype igual = Lineas[i].indexOf(u'=');
        // The whole text before the first '=' must match, blanks included; a line without '=' is
        // passed over.
        if (igual >= 0 && QStringView(Lineas[i]).left(igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString GetToken(int Indice, const QString& Texto, const QString& Delimitador)
{
    // An empty delimiter would be found at inicio itself and never advance, leaving every piece
    // empty.
    const QString delimitador = Delimitador.isEmpty() ? QStringLiteral("|") : Delimitador;
    if (Indice < 0 || Texto.isEmpty())
        return {};
    qsizetype inicio = 0;
    for (int pieza = 0;; ++pieza) {
        const qsizetype fin = Texto.indexOf(delimitador, inicio);
        if (pieza == Indice)
            return fin < 0 ? Texto.mid(inicio) : Texto.mid(inicio, fin - inicio);
        if (fin < 0)
            return {};
        inicio = fin + delimitador.size();
    }
}

QString GetValorLista(const QString& Memo, const QString& Nombre, const QString& Defecto)
{
    const QStringList lineas = LineasTexto(Memo);
    const qsizetype i = IndiceNombreLinea(Nombre, lineas);
    // Cut at the first '=', so the value may hold others: "A=b=c" gives "b=c".
    const QString valor = i < 0 ? QString() : lineas[i].mid(lineas[i].indexOf(u'=') + 1);
    return valor.isEmpty() ? Defecto : valor;
}

QDateTime MinDATETIME()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime MergeFechaYHora(const QDateTime& Fecha, const QDateTime& Hora)
{
    const QDate dia = Fecha.isValid() ? Fecha.date() : MinDATETIME().date();
    const QTime hora = Hora.isValid() ? Hora.time() : QTime(0, 0);
    return QDateTime(dia, hora);
}

int EjercicioDeFecha(const QDate& Fecha, int MesInicio)
{
    const int inicio = MesInicio <= 0 ? 1 : MesInicio;
    // With MesInicio 4, March 2024 falls in 2023 and April 2024 in 2024.
    return Fecha.month() >= inicio ? Fecha.year() : Fecha.year() - 1;
}

long double ValorAlCambioSinRedondeo(long double Valor, double Cambio, bool CambioInvertido)
{
    const long double cambio = Cambio == 0.0 ? 1.0L : static_cast<long double>(Cambio);
    return CambioInvertido ? Valor * (1.0L / cambio) : Valor * cambio;
}

bool RangoSerie(int Codigo, int NumeroDigitos, int& Minimo, int& Maximo)
{
    const QString codigo = QString::number(Codigo);
    // Code 12 with 5 digits leaves 3 places to fill: 12000 to 12999.
    const int resto = qMax(0, NumeroDigitos - static_cast<int>(codigo.size()));
    bool okMin = false, okMax = false;
    Minimo = (codigo + QString(resto, u'0')).toInt(&okMin);
    Maximo = (codigo + QString(resto, u'9')).toInt(&okMax);
    if (okMin && okMax)
        return true;
    Minimo = Maximo = 0;
    return false;
}

int SerieDeNumero(int Numero, const QString& Funcion, const QList<TSerieNumeracion>& Series)
{
    int elegida = 0;
    // Wider than any 32-bit range, so the first series that holds the number is taken.
    qint64 anchoElegida = std::numeric_limits<qint64>::max();
    for (const TSerieNumeracion& s : Series) {
        if (!s.Funcion.startsWith(Funcion, Qt::CaseInsensitive))
            continue;
        int minimo = 0, maximo = 0;
        if (!RangoSerie(s.Codigo, s.NumeroDigitos, minimo, maximo) || Numero < minimo || Numero > maximo)
            continue;
        const qint64 ancho = static_cast<qint64>(maximo) - minimo;
        if (ancho < anchoElegida || (ancho == anchoElegida && s.Codigo < elegida)) {
            elegida = s.Codigo;
            anchoElegida = ancho;
        }
    }
    return elegida;
}

} // namespace fw::funciones
