/*
 * Takes dates apart, moves them by months, names months and weekdays, and writes numbers out in
 * Spanish words. The date functions replace an invalid date by the empty date before reading it.
 * For a number, NumeroEnLetras splits off sign, whole part and cents; PalabrasEntero cuts the
 * whole part into groups of three digits, and GrupoEnLetras joins the words for hundreds, tens and
 * units. The words are built in capitals, feminine except in the counts of millions and billions,
 * and turned to lower-case masculine at the end unless the feminine is asked for.
 */
#include "helpers/Fechas.h"

#include "platform/format/Regional.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>

namespace helpersFechas {

// The empty date stands in for a null value, so that the parts of "no date"
// are those of day 0 and never garbage.
QDateTime FechaONula(const QDateTime& Fecha)
{
    return Fecha.isValid() ? Fecha : fw::FechaCero();
}

QString DosCifras(int Valor)
{
    return QStringLiteral("%1").arg(Valor, 2, 10, QLatin1Char('0'));
}

const std::array<const char*, 12> kMeses = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                            "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// Two names carry accents, so this table is read with fromUtf8. The number words below are read as
// Latin-1 and must stay plain ASCII.
const std::array<const char*, 7> kDiasSemana = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                                "Viernes", "Sábado", "Domingo"};

// Words by digit, index 0 unused where the digit 0 writes nothing.
const std::array<const char*, 10> kUnidades = {"",      "",     "DOS",   "TRES", "CUATRO",
                                               "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
const std::array<const char*, 10> kDiezADiecinueve = {"DIEZ",   "ONCE",      "DOCE",       "TRECE",     "CATORCE",
                                                      "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
// Entry 1 is empty because 21 depends on the gender; DecenaEnLetras writes it.
const std::array<const char*, 10> kVeintes = {"VEINTE",      "",           "VEINTIDOS",   "VEINTITRES", "VEINTICUATRO",
                                              "VEINTICINCO", "VEINTISEIS", "VEINTISIETE", "VEINTIOCHO", "VEINTINUEVE"};
// Entries 1 and 2 are never read: 10 to 29 come from the two tables above.
const std::array<const char*, 10> kDecenas = {"",          "",        "",        "TREINTA", "CUARENTA",
                                              "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
// Entry 1 is empty here and in the feminine table, since CentenaEnLetras chooses between CIEN and
// CIENTO itself.
const std::array<const char*, 10> kCentenasMasculinas = {"",
                                                         "",
                                                         "DOSCIENTOS",
                                                         "TRESCIENTOS",
                                                         "CUATROCIENTOS",
                                                         "QUINIENTOS",
                                                         "SEISCIENTOS",
                                                         "SETECIENTOS",
                                                         "OCHOCIENTOS",
                                                         "NOVECIENTOS"};
const std::array<const char*, 10> kCentenasFemeninas = {"",
                                                        "",
                                                        "DOSCIENTAS",
                                                        "TRESCIENTAS",
                                                        "CUATROCIENTAS",
                                                        "QUINIENTAS",
                                                        "SEISCIENTAS",
                                                        "SETECIENTAS",
                                                        "OCHOCIENTAS",
                                                        "NOVECIENTAS"};

// Only the millions take the masculine words; thousands and units agree
// with a feminine currency when the caller asks for it.
bool GrupoMasculino(const QString& Grupo)
{
    // The comparison is exact: any other group name, in whatever spelling, gets the feminine
    // words.
    return Grupo == QLatin1String("Millones");
}

// Digit i (0 hundreds, 1 tens, 2 units) of a group; missing or not a digit
// counts as 0.
int DigitoGrupo(const QString& Digitos, int i)
{
    // Digits are counted from the left, so a group must be padded: "7" alone would read as 700,
    // "007" as 7.
    if (i >= Digitos.size())
        return 0;
    const QChar c = Digitos.at(i);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

QString TresCifras(qint64 Valor)
{
    // The width is only a minimum. Valor must stay below 1000, or the group would be read from the
    // first three digits of a longer text.
    return QStringLiteral("%1").arg(Valor, 3, 10, QLatin1Char('0'));
}

QString PalabrasGrupo(const QString& Grupo, qint64 Valor)
{
    QString r;
    GrupoEnLetras(Grupo, TresCifras(Valor), r);
    return r;
}

// A count below a million of millions or billions, always masculine
// ("doscientos mil millones"); a thousand alone is "MIL ".
QString PalabrasMultiplicador(qint64 Valor)
{
    QString r;
    const qint64 miles = Valor / 1000, resto = Valor % 1000;
    // One thousand gets no count in front: 1001 gives "MIL UN ", while 200000 gives "DOSCIENTOS
    // MIL ".
    if (miles != 0)
        r += (miles == 1 ? QString() : PalabrasGrupo(QStringLiteral("Millones"), miles)) + QStringLiteral("MIL ");
    if (resto != 0)
        r += PalabrasGrupo(QStringLiteral("Millones"), resto);
    return r;
}

// The words of a whole number below 10^18: billions, millions, then the
// thousands and units groups with the kinds "Miles" and "Unidades".
QString PalabrasEntero(qint64 Valor)
{
    constexpr qint64 kMillon = 1000000;
    constexpr qint64 kBillon = kMillon * kMillon;
    QString r;
    const qint64 billones = Valor / kBillon;
    // Division and remainder run from left to right: the billions are cut off after dividing,
    // which leaves a count below a million, as PalabrasMultiplicador expects.
    const qint64 millones = Valor / kMillon % kMillon;
    const qint64 miles = Valor / 1000 % 1000;
    const qint64 unidades = Valor % 1000;
    if (billones != 0)
        r += PalabrasMultiplicador(billones) + QLatin1String(billones == 1 ? "BILLON " : "BILLONES ");
    if (millones != 0)
        r += PalabrasMultiplicador(millones) + QLatin1String(millones == 1 ? "MILLON " : "MILLONES ");
    // 2001300 gives "DOS MILLONES MIL TRESCIENTAS ": for a group of exactly 1, PalabrasGrupo
    // returns nothing and only "MIL " is written. Zero gives an empty text, so the caller has to
    // supply the word for it.
    if (miles != 0)
        r += PalabrasGrupo(QStringLiteral("Miles"), miles) + QStringLiteral("MIL ");
    if (unidades != 0)
        r += PalabrasGrupo(QStringLiteral("Unidades"), unidades);
    return r;
}

// The two decimals of a fraction as the regional "0.00" writes them, read
// back as a whole number: 0.07 gives 7, 0.999 gives 0 (it writes "1,00").
qint64 CentimosFraccion(double Fraccion)
{
    // mid(2) drops the single whole digit and the decimal separator, which holds only for a
    // fraction from 0 up to 1.
    const QString texto = fw::FormatearConPlantilla(Fraccion, QStringLiteral("0.00")).mid(2);
    long double valor = 0;
    if (!fw::LeerNumeroRegional(texto, valor))
        return 0;
    return static_cast<qint64>(valor);
}

} // namespace helpersFechas

int AnioFecha(const QDateTime& Fecha)
{
    return helpersFechas::FechaONula(Fecha).date().year();
}

int MesFecha(const QDateTime& Fecha)
{
    return helpersFechas::FechaONula(Fecha).date().month();
}

int DiaFecha(const QDateTime& Fecha)
{
    return helpersFechas::FechaONula(Fecha).date().day();
}

QDateTime SumarMeses(int Meses, const QDateTime& Fecha)
{
    // Only the date part is replaced below, so the time of day survives. Because of the clipping,
    // steps do not add up: 31 January plus one month twice ends on 28 or 29 March, plus two months
    // on 31 March.
    QDateTime r = helpersFechas::FechaONula(Fecha);
    // QDate::addMonths clips the day to the target month's last day.
    r.setDate(r.date().addMonths(Meses));
    return r;
}

int AnyoCuatroDigitos(int Anyo)
{
    // Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950.
    if (Anyo > 99)
        return Anyo;
    return Anyo >= 50 ? Anyo + 1900 : Anyo + 2000;
}

void AnioTexto(const QDateTime& Fecha, QString& Resultado)
{
    const int anio = AnioFecha(Fecha);
    // The sign is left out of the padding so that four digits remain in either case: year 5 gives
    // "0005", year -5 gives "-0005".
    const QString cifras = QStringLiteral("%1").arg(std::abs(anio), 4, 10, QLatin1Char('0'));
    Resultado = anio < 0 ? u'-' + cifras : cifras;
}

void MesTexto(const QDateTime& Fecha, QString& Resultado)
{
    Resultado = helpersFechas::DosCifras(MesFecha(Fecha));
}

void DiaTexto(const QDateTime& Fecha, QString& Resultado)
{
    Resultado = helpersFechas::DosCifras(DiaFecha(Fecha));
}

int AnioDosCifras(const QDateTime& Fecha)
{
    // The remainder takes the sign of the dividend, hence the absolute value. The result is a
    // number without padding: 2007 gives 7.
    return std::abs(AnioFecha(Fecha)) % 100;
}

int DiasMes(const QDateTime& Fecha)
{
    return helpersFechas::FechaONula(Fecha).date().daysInMonth();
}

QDateTime FechaFinMes(const QDateTime& Fecha)
{
    const QDate d = helpersFechas::FechaONula(Fecha).date();
    // Unlike SumarMeses, this sets the time to midnight.
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(0, 0));
}

void NombreMes(int Mes, QString& Resultado)
{
    // Outside 1 to 12 Resultado keeps what it held, so the caller must give it a starting value.
    // NombreDiaSemana does the same outside 1 to 7, where 1 is Monday.
    if (Mes >= 1 && Mes <= 12)
        Resultado = QString::fromUtf8(helpersFechas::kMeses[Mes - 1]);
}

void NombreDiaSemana(int Dia, QString& Resultado)
{
    if (Dia >= 1 && Dia <= 7)
        Resultado = QString::fromUtf8(helpersFechas::kDiasSemana[Dia - 1]);
}

void CentenaEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado)
{
    const int a = helpersFechas::DigitoGrupo(Digitos, 0);
    // Exactly 100 is CIEN; anything after it makes CIENTO, as in 101. Neither form has a gender.
    const bool siguen = helpersFechas::DigitoGrupo(Digitos, 1) != 0 || helpersFechas::DigitoGrupo(Digitos, 2) != 0;
    if (a == 0)
        Resultado.clear();
    else if (a == 1)
        Resultado = siguen ? QStringLiteral("CIENTO") : QStringLiteral("CIEN");
    else if (helpersFechas::GrupoMasculino(Grupo))
        Resultado = QLatin1String(helpersFechas::kCentenasMasculinas[a]);
    else
        Resultado = QLatin1String(helpersFechas::kCentenasFemeninas[a]);
}

void DecenaEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado)
{
    const int b = helpersFechas::DigitoGrupo(Digitos, 1);
    const int c = helpersFechas::DigitoGrupo(Digitos, 2);
    // From 10 to 29 the word already includes the unit; from 30 on only the ten is written, and
    // the unit follows separately.
    if (b == 1)
        Resultado = QLatin1String(helpersFechas::kDiezADiecinueve[c]);
    else if (b == 2 && c == 1)
        Resultado = helpersFechas::GrupoMasculino(Grupo) ? QStringLiteral("VEINTIUN") : QStringLiteral("VEINTIUNA");
    else if (b == 2)
        Resultado = QLatin1String(helpersFechas::kVeintes[c]);
    else
        Resultado = QLatin1String(helpersFechas::kDecenas[b]);
}

void UnidadEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado)
{
    const int c = helpersFechas::DigitoGrupo(Digitos, 2);
    if (c == 1)
        Resultado = helpersFechas::GrupoMasculino(Grupo) ? QStringLiteral("UN") : QStringLiteral("UNA");
    else
        Resultado = QLatin1String(helpersFechas::kUnidades[c]);
}

void GrupoEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado)
{
    const int a = helpersFechas::DigitoGrupo(Digitos, 0);
    const int b = helpersFechas::DigitoGrupo(Digitos, 1);
    const int c = helpersFechas::DigitoGrupo(Digitos, 2);
    QString r, palabra;
    if (a != 0) {
        CentenaEnLetras(Grupo, Digitos, palabra);
        r += palabra + u' ';
    }
    if (b != 0) {
        DecenaEnLetras(Grupo, Digitos, palabra);
        r += palabra + u' ';
    }
    // "MIL" alone, never "UNA MIL": the caller writes the word itself.
    const bool milSolo = a == 0 && b == 0 && c == 1 && Grupo == QLatin1String("Miles");
    // Units are skipped after a ten of 1 or 2 because DecenaEnLetras has written them. "045"
    // passes and gives "CUARENTA Y CINCO ", with the blank that lets groups be joined directly.
    if (c != 0 && b != 1 && b != 2 && !milSolo) {
        if (b != 0)
            r += QStringLiteral("Y ");
        UnidadEnLetras(Grupo, Digitos, palabra);
        r += palabra + u' ';
    }
    Resultado = r;
}

void NumeroEnLetras(const QString& Opciones, double Numero, QString& Resultado)
{
    // The limit keeps the cast to qint64 within range and the count of billions below a million.
    // Beyond it, and for NaN or infinity, the result is empty.
    constexpr double kLimite = 1e18;
    Resultado.clear();
    if (!std::isfinite(Numero) || std::fabs(Numero) >= kLimite)
        return;

    const double magnitud = std::fabs(Numero);
    const double entera = std::trunc(magnitud);
    const double fraccion = magnitud - entera;
    const qint64 parteEntera = static_cast<qint64>(entera);
    // Worked out before any text, because the sign below depends on whether the cents are zero.
    const qint64 centimos = fraccion != 0 ? helpersFechas::CentimosFraccion(fraccion) : 0;

    QString r;
    // A negative amount that writes as nothing but zero (-0.001) carries no sign.
    if (Numero < 0 && (parteEntera != 0 || centimos != 0))
        r = QStringLiteral("MENOS ");
    r += helpersFechas::PalabrasEntero(parteEntera);
    if (parteEntera == 0)
        r += QStringLiteral("CERO ");
    if (fraccion != 0) {
        r += QStringLiteral("CON ");
        r += helpersFechas::PalabrasEntero(centimos);
    }

    // Without the option, 1234.56 gives "mil doscientos treinta y cuatro con cincuenta y seis ",
    // with a blank at the end. Lowering the case must come first, since the replacements look for
    // lower-case text. "quinientas" needs its own line because it does not contain "cientas";
    // "una" also turns "veintiuna" into "veintiuno". With the option the words stay feminine and
    // in capitals.
    if (!Opciones.toUpper().contains(QLatin1String("FEMENINO"))) {
        r = r.toLower();
        r.replace(QLatin1String("cientas"), QLatin1String("cientos"));
        r.replace(QLatin1String("quinientas"), QLatin1String("quinientos"));
        r.replace(QLatin1String("una"), QLatin1String("uno"));
    }
    Resultado = r;
}
