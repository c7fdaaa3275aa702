#include "platform/format/Regional.h"
#include "platform/format/GeneracionRegional.h"
#include "platform/format/RegionalEnSitio.h"

#include <QLocale>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace fw {

namespace {

TAjustesRegionales& AjustesEnVigor()
{
    static TAjustesRegionales ajustes;
    return ajustes;
}

// A cursor over a text typed by the user, for the date and time readers.
struct TLectorRegional {
    const QString& Texto;
    qsizetype Pos = 0;

    void Blancos()
    {
        while (Pos < Texto.size() && Texto[Pos] == u' ')
            ++Pos;
    }
    bool Fin() const { return Pos >= Texto.size(); }
    bool Caracter(QChar c)
    {
        if (Pos < Texto.size() && Texto[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }
    // Up to four decimal digits; Digitos tells how many were typed.
    bool Numero(int& Valor, int& Digitos)
    {
        Valor = 0;
        Digitos = 0;
        while (Pos < Texto.size() && Texto[Pos].isDigit() && Texto[Pos].unicode() < 128) {
            if (++Digitos > 4)
                return false;
            Valor = Valor * 10 + (Texto[Pos].unicode() - u'0');
            ++Pos;
        }
        return Digitos > 0;
    }

    bool Fecha(QDate& Resultado)
    {
        const TAjustesRegionales& a = AjustesEnVigor();
        // The order of day, month and year follows the short date format.
        struct TParte {
            qsizetype Indice;
            char Clase;
        };
        TParte partes[3] = {{a.FormatoFechaCorta.indexOf(u'd', 0, Qt::CaseInsensitive), 'd'},
                            {a.FormatoFechaCorta.indexOf(u'M'), 'M'},
                            {a.FormatoFechaCorta.indexOf(u'y', 0, Qt::CaseInsensitive), 'y'}};
        std::sort(std::begin(partes), std::end(partes),
                  [](const TParte& x, const TParte& y) { return x.Indice < y.Indice; });

        Blancos();
        int n[3] = {0, 0, 0};
        int digitos[3] = {0, 0, 0};
        if (!Numero(n[0], digitos[0]) || !Caracter(a.SeparadorFecha) || !Numero(n[1], digitos[1]))
            return false;
        int cuantos = 2;
        if (Caracter(a.SeparadorFecha)) {
            if (!Numero(n[2], digitos[2]))
                return false;
            cuantos = 3;
        }

        const int anioActual = QDate::currentDate().year();
        int dia = 0, mes = 0, anio = anioActual, digitosAnio = 4;
        int k = 0;
        for (const TParte& parte : partes) {
            if (parte.Clase == 'y' && cuantos == 2)
                continue; // two numbers: day and month of the current year
            if (parte.Clase == 'd')
                dia = n[k];
            else if (parte.Clase == 'M')
                mes = n[k];
            else {
                anio = n[k];
                digitosAnio = digitos[k];
            }
            ++k;
        }
        if (digitosAnio <= 2)
            anio = AnioCuatroCifras(anio);
        const QDate d(anio, mes, dia);
        if (!d.isValid())
            return false;
        Resultado = d;
        return true;
    }

    bool Hora(QTime& Resultado)
    {
        const TAjustesRegionales& a = AjustesEnVigor();
        Blancos();
        int h = 0, m = 0, s = 0, ms = 0, digitos = 0;
        if (!Numero(h, digitos) || !Caracter(a.SeparadorHora) || !Numero(m, digitos))
            return false;
        if (Caracter(a.SeparadorHora)) {
            if (!Numero(s, digitos))
                return false;
            if (Caracter(a.SeparadorDecimal)) {
                if (!Numero(ms, digitos) || digitos > 3)
                    return false;
            }
        }
        if (h > 23 || m > 59 || s > 59)
            return false;
        Resultado = QTime(h, m, s, ms);
        return true;
    }
};

// The first Cifras significant digits of |Valor| (a finite value), rounded
// to the nearest as printf's "%.*Le" rounds them, written to Digitos; gives
// the decimal exponent of the first digit. A value that is a double (every
// value read from a table or typed is one) is converted by to_chars, exact
// as printf but without its arithmetic of extended precision, which made
// most of the cost of a listing's numbers; any other through printf.
int CifrasRegional(long double Valor, int Cifras, char* Digitos)
{
    char buf[64];
    const long double absoluto = std::fabs(Valor);
    const double doble = static_cast<double>(absoluto);
    char* fin = buf;
    if (static_cast<long double>(doble) == absoluto) {
        fin = std::to_chars(buf, buf + sizeof buf, doble, std::chars_format::scientific, Cifras - 1).ptr;
    } else {
        const int n = std::snprintf(buf, sizeof buf, "%.*Le", Cifras - 1, absoluto);
        fin = buf + std::clamp(n, 0, int(sizeof buf) - 1);
    }
    // "d.ddd…e±xx" (a single digit has no point; printf writes the point of
    // the C locale in force, which may be a comma)
    int k = 0;
    const char* p = buf;
    if (p < fin)
        Digitos[k++] = *p++;
    if (p < fin && *p != 'e')
        ++p;
    for (; p < fin && *p != 'e'; ++p)
        Digitos[k++] = *p;
    int exponente = 0;
    if (p < fin)
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, fin, exponente);
    return exponente;
}

// The decimal digits of |Valor| rounded half away from zero at Decimales
// decimals. The value is first taken to 18 significant digits, all that an
// extended number holds, so that a value stored as 1.005 rounds as the
// 1.005 that the user sees.
// Digits as written, kept on the stack for the usual lengths.
using TCifrasRegional = QVarLengthArray<char16_t, 40>;

// The fixed digits of a double below 10^9 with up to four decimals, or
// false. Scaled by the power of ten it is exact in the extended type (53
// bits times at most 10 of 5^4 fit in its 64), so which way it rounds is
// known exactly; away from a half by more than 10^-4 of the last decimal the
// 18 significant digits below round the same way (they are within 5·10^-5 of
// it), and the digits are those of the rounded whole number.
bool DigitosFijosExactosRegional(long double Valor, int Decimales, TCifrasRegional& Entero, TCifrasRegional& Decimal)
{
    static constexpr long double kPotencias[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
    if (Decimales < 0 || Decimales > 4)
        return false;
    const long double a = std::fabs(Valor);
    if (!(a < 1e9L) || static_cast<long double>(static_cast<double>(a)) != a)
        return false;
    const long double r = a * kPotencias[Decimales];
    const long double entero = std::floor(r);
    const long double fraccion = r - entero;
    if (std::fabs(fraccion - 0.5L) <= 1e-4L)
        return false;
    unsigned long long m = static_cast<unsigned long long>(entero) + (fraccion > 0.5L ? 1 : 0);
    char cifras[24]; // the last digit first
    int n = 0;
    do {
        cifras[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (n == 1 && cifras[0] == '0')
        n = 0; // no digits: all of them zeros
    Decimal.resize(Decimales);
    for (int k = 0; k < Decimales; ++k)
        Decimal[Decimales - 1 - k] = k < n ? char16_t(cifras[k]) : u'0';
    const int enteras = std::max(0, n - Decimales);
    Entero.resize(enteras);
    for (int k = 0; k < enteras; ++k)
        Entero[k] = char16_t(cifras[n - 1 - k]);
    return true;
}

void DigitosFijosRegional(long double Valor, int Decimales, TCifrasRegional& Entero, TCifrasRegional& Decimal)
{
    if (DigitosFijosExactosRegional(Valor, Decimales, Entero, Decimal))
        return;
    constexpr int kCifras = 18;
    char d[kCifras + 2];
    int largo = kCifras;
    int punto = CifrasRegional(Valor, kCifras, d + 1) + 1; // digits before the decimal point
    char* digitos = d + 1;

    const int conservar = punto + Decimales;
    if (conservar < 0) {
        largo = 0;
    } else if (conservar < largo) {
        const bool subir = digitos[conservar] >= '5';
        largo = conservar;
        if (subir) {
            int i = conservar - 1;
            while (i >= 0 && digitos[i] == '9')
                digitos[i--] = '0';
            if (i >= 0) {
                ++digitos[i];
            } else {
                *--digitos = '1';
                ++largo;
                ++punto;
            }
        }
    }
    auto digito = [&](int k) { return k >= 0 && k < largo ? char16_t(digitos[k]) : u'0'; };
    int primero = 0; // leading zeros are not written
    while (primero < punto && digito(primero) == u'0')
        ++primero;
    Entero.resize(std::max(0, punto - primero));
    for (int k = primero; k < punto; ++k)
        Entero[k - primero] = digito(k);
    Decimal.resize(std::max(0, Decimales));
    for (int k = 0; k < Decimales; ++k)
        Decimal[k] = digito(punto + k);
}

void DosCifrasRegional(char16_t* Destino, int Valor)
{
    Destino[0] = char16_t(u'0' + Valor / 10);
    Destino[1] = char16_t(u'0' + Valor % 10);
}

QString NoFinitoRegional(long double Valor)
{
    if (std::isnan(Valor))
        return QStringLiteral("NAN");
    return Valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The sections of a template, cut at ";" outside quoted texts.
QStringList SeccionesPlantillaRegional(const QString& Plantilla)
{
    QStringList secciones;
    QString actual;
    QChar comilla;
    for (QChar c : Plantilla) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == u'\'' || c == u'"') {
            comilla = c;
        } else if (c == u';') {
            secciones << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    secciones << actual;
    return secciones;
}

struct TSeccionPlantilla {
    int DigitosEnteros = 0; // placeholders before the point
    int MinimoEnteros = 0; // from the first "0" before the point
    int DigitosDecimales = 0; // placeholders after the point
    int MinimoDecimales = 0; // up to the last "0" after the point
    bool Miles = false;
};

TSeccionPlantilla AnalizarSeccionRegional(const QString& Seccion)
{
    TSeccionPlantilla r;
    bool trasPunto = false;
    int primerCero = -1;
    QChar comilla;
    for (QChar c : Seccion) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            comilla = c;
        } else if (c == u'0' || c == u'#') {
            if (trasPunto) {
                ++r.DigitosDecimales;
                if (c == u'0')
                    r.MinimoDecimales = r.DigitosDecimales;
            } else {
                if (c == u'0' && primerCero < 0)
                    primerCero = r.DigitosEnteros;
                ++r.DigitosEnteros;
            }
        } else if (c == u'.') {
            trasPunto = true;
        } else if (c == u',') {
            r.Miles = true;
        }
    }
    r.MinimoEnteros = primerCero < 0 ? 0 : r.DigitosEnteros - primerCero;
    return r;
}

// Writes a section of a template for the digits given, after the sign when
// there is one (the whole text built in one buffer: a listing writes one per
// figure).
using TTextoRegional = QVarLengthArray<char16_t, 64>;

void PintarSeccionRegional(const QString& Seccion, const TSeccionPlantilla& s, bool Signo, TCifrasRegional& Entero,
                           TCifrasRegional& Decimal, TTextoRegional& r)
{
    if (Entero.size() < s.MinimoEnteros)
        Entero.insert(Entero.begin(), s.MinimoEnteros - Entero.size(), u'0');
    while (Decimal.size() > s.MinimoDecimales && Decimal.back() == u'0')
        Decimal.removeLast();
    const TAjustesRegionales& ajustes = AjustesEnVigor();
    if (Signo)
        r.append(u'-');
    auto ponerEntero = [&] {
        for (qsizetype i = 0; i < Entero.size(); ++i) {
            if (s.Miles && i > 0 && (Entero.size() - i) % 3 == 0)
                r.append(ajustes.SeparadorMiles.unicode());
            r.append(Entero[i]);
        }
    };

    bool enteroPuesto = false, puntoVisto = false;
    QChar comilla;
    for (QChar c : Seccion) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            else
                r.append(c.unicode());
            continue;
        }
        if (c == u'\'' || c == u'"') {
            comilla = c;
        } else if (c == u'0' || c == u'#') {
            // The whole integer part goes where its first placeholder stands.
            if (!puntoVisto && !enteroPuesto) {
                ponerEntero();
                enteroPuesto = true;
            }
        } else if (c == u'.') {
            if (puntoVisto)
                continue;
            puntoVisto = true;
            if (!enteroPuesto) {
                ponerEntero();
                enteroPuesto = true;
            }
            if (!Decimal.isEmpty()) {
                r.append(ajustes.SeparadorDecimal.unicode());
                r.append(Decimal.constData(), Decimal.size());
            }
        } else if (c != u',') {
            r.append(c.unicode());
        }
    }
}

} // namespace

const TAjustesRegionales& AjustesRegionales()
{
    return AjustesEnVigor();
}

namespace {
unsigned gGeneracionAjustesRegionales = 0;
} // namespace

void SetAjustesRegionales(const TAjustesRegionales& Ajustes)
{
    AjustesEnVigor() = Ajustes;
    ++gGeneracionAjustesRegionales;
}

void RestablecerAjustesRegionales()
{
    AjustesEnVigor() = TAjustesRegionales();
    ++gGeneracionAjustesRegionales;
}

unsigned GeneracionAjustesRegionales()
{
    return gGeneracionAjustesRegionales;
}

bool LeerNumeroRegional(const QString& Texto, long double& Valor)
{
    const TAjustesRegionales& a = AjustesEnVigor();
    qsizetype i = 0;
    const qsizetype n = Texto.size();
    while (i < n && Texto[i] == u' ')
        ++i;
    std::string ascii;
    if (i < n && (Texto[i] == u'+' || Texto[i] == u'-')) {
        if (Texto[i] == u'-')
            ascii += '-';
        ++i;
    }
    auto esDigito = [&](qsizetype k) { return k < n && Texto[k] >= u'0' && Texto[k] <= u'9'; };
    int digitos = 0;
    while (esDigito(i)) {
        ascii += char(Texto[i++].unicode());
        ++digitos;
    }
    if (i < n && Texto[i] == a.SeparadorDecimal) {
        ascii += '.';
        ++i;
        while (esDigito(i)) {
            ascii += char(Texto[i++].unicode());
            ++digitos;
        }
    }
    if (digitos == 0)
        return false;
    if (i < n && (Texto[i] == u'E' || Texto[i] == u'e')) {
        ascii += 'e';
        ++i;
        if (i < n && (Texto[i] == u'+' || Texto[i] == u'-'))
            ascii += char(Texto[i++].unicode());
        if (!esDigito(i))
            return false;
        while (esDigito(i))
            ascii += char(Texto[i++].unicode());
    }
    while (i < n && Texto[i] == u' ')
        ++i;
    if (i != n)
        return false;

    long double v = 0;
    const auto [fin, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (error != std::errc() || fin != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    Valor = v;
    return true;
}

bool LeerNumeroTecleado(const QString& Texto, long double& Valor)
{
    if (LeerNumeroRegional(Texto, Valor))
        return true;
    const TAjustesRegionales& a = AjustesEnVigor();
    const QString t = Texto.trimmed();
    // Thousands separators only between groups of three digits of the
    // whole part, so that "5.00" is never read as five hundred.
    const qsizetype decimal = t.indexOf(a.SeparadorDecimal);
    const QString entero = decimal < 0 ? t : t.left(decimal);
    if (entero.contains(a.SeparadorMiles)) {
        const QStringList grupos = entero.split(a.SeparadorMiles);
        bool agrupado = !grupos.first().isEmpty();
        for (qsizetype i = 1; agrupado && i < grupos.size(); ++i)
            agrupado = grupos.at(i).size() == 3;
        if (agrupado && LeerNumeroRegional(grupos.join(QString()) + t.mid(entero.size()), Valor))
            return true;
    }
    if (decimal >= 0 || a.SeparadorDecimal == u'.')
        return false;
    QString conComa = t;
    conComa.replace(u'.', a.SeparadorDecimal);
    return t.count(u'.') <= 1 && LeerNumeroRegional(conComa, Valor);
}

bool LeerFechaRegional(const QString& Texto, QDate& Fecha)
{
    TLectorRegional lector{Texto};
    QDate d;
    if (!lector.Fecha(d))
        return false;
    lector.Blancos();
    if (!lector.Fin())
        return false;
    Fecha = d;
    return true;
}

bool LeerHoraRegional(const QString& Texto, QTime& Hora)
{
    TLectorRegional lector{Texto};
    QTime t;
    if (!lector.Hora(t))
        return false;
    lector.Blancos();
    if (!lector.Fin())
        return false;
    Hora = t;
    return true;
}

bool LeerFechaHoraRegional(const QString& Texto, QDateTime& FechaHora)
{
    QDate d;
    QTime t(0, 0);
    TLectorRegional lector{Texto};
    if (lector.Fecha(d)) {
        lector.Blancos();
        if (!lector.Fin()) {
            if (!lector.Hora(t))
                return false;
            lector.Blancos();
            if (!lector.Fin())
                return false;
        }
    } else {
        if (!LeerHoraRegional(Texto, t))
            return false;
        d = FechaCero().date();
    }
    FechaHora = QDateTime(d, t);
    return true;
}

namespace {

// The text FormatearConPlantilla gives a finite value for a template that is
// not empty, into r.
void FormatearFinitoRegional(long double Valor, const QString& Plantilla, TTextoRegional& r)
{
    // A listing or a document formats column after column with the same few
    // templates: the last one's sections are kept, cut and analysed (the
    // very same text, mostly, is told by its data before its characters).
    struct TPlantillaAnalizada {
        QString Plantilla;
        QStringList Secciones;
        std::array<TSeccionPlantilla, 3> Analisis;
    };
    thread_local TPlantillaAnalizada analizada;
    const bool misma = !analizada.Secciones.isEmpty()
                       && ((analizada.Plantilla.constData() == Plantilla.constData()
                            && analizada.Plantilla.size() == Plantilla.size())
                           || analizada.Plantilla == Plantilla);
    if (!misma) {
        analizada.Plantilla = Plantilla;
        analizada.Secciones = SeccionesPlantillaRegional(Plantilla);
        for (int i = 0; i < 3; ++i)
            analizada.Analisis[size_t(i)] =
                i < analizada.Secciones.size() ? AnalizarSeccionRegional(analizada.Secciones[i]) : TSeccionPlantilla{};
    }
    const QStringList& secciones = analizada.Secciones;
    int elegida = 0;
    TCifrasRegional entero, decimal;
    DigitosFijosRegional(Valor, analizada.Analisis[0].DigitosDecimales, entero, decimal);
    const bool cero =
        entero.isEmpty() && std::all_of(decimal.begin(), decimal.end(), [](char16_t c) { return c == u'0'; });
    bool signo = Valor < 0 && !cero;

    const int otra = cero ? 2 : (signo ? 1 : 0);
    if (otra > 0 && secciones.size() > otra && !secciones[otra].isEmpty()) {
        // The negative and zero sections carry their own look, sign included.
        elegida = otra;
        DigitosFijosRegional(Valor, analizada.Analisis[size_t(otra)].DigitosDecimales, entero, decimal);
        signo = false;
    }
    PintarSeccionRegional(secciones[elegida], analizada.Analisis[size_t(elegida)], signo, entero, decimal, r);
}

} // namespace

QString PlantillaDecimales(int Decimales)
{
    return Decimales > 0 ? QStringLiteral("#,##0.") + QString(Decimales, u'0') : QStringLiteral("#,##0");
}

QString PlantillaDecimalesPrecio(int Decimales, int DecimalesPrecio)
{
    QString precio = PlantillaDecimales(Decimales);
    if (DecimalesPrecio > Decimales)
        precio += (Decimales > 0 ? QString() : QStringLiteral(".")) + QString(DecimalesPrecio - Decimales, u'#');
    return precio;
}

QString FormatearConPlantilla(long double Valor, const QString& Plantilla)
{
    if (!std::isfinite(Valor))
        return NoFinitoRegional(Valor);
    if (Plantilla.isEmpty())
        return NumeroGeneralRegional(Valor);
    TTextoRegional r;
    FormatearFinitoRegional(Valor, Plantilla, r);
    return QString(reinterpret_cast<const QChar*>(r.constData()), r.size());
}

void FormatearConPlantilla(long double Valor, const QString& Plantilla, QString& Texto)
{
    if (!std::isfinite(Valor) || Plantilla.isEmpty()) {
        Texto = FormatearConPlantilla(Valor, Plantilla);
        return;
    }
    TTextoRegional r;
    FormatearFinitoRegional(Valor, Plantilla, r);
    AsignarTextoEnSitio(Texto, r.constData(), r.size());
}

void AsignarTextoEnSitio(QString& Texto, const char16_t* Caracteres, qsizetype N)
{
    if (Texto.isDetached() && N <= Texto.capacity() - Texto.data_ptr().freeSpaceAtBegin()) {
        Texto.resize(N);
        if (N > 0)
            std::copy_n(Caracteres, N, reinterpret_cast<char16_t*>(Texto.data()));
        return;
    }
    Texto = QString(reinterpret_cast<const QChar*>(Caracteres), N);
}

void AsignarTextoEnSitio(QString& Texto, const QString& Origen)
{
    if (Texto.isDetached() && Origen.size() <= Texto.capacity() - Texto.data_ptr().freeSpaceAtBegin()) {
        Texto.resize(Origen.size());
        if (!Origen.isEmpty())
            std::copy_n(Origen.constData(), Origen.size(), Texto.data());
        return;
    }
    Texto = Origen;
}

void AsignarUtf8EnSitio(QString& Texto, const char* Utf8, qsizetype Bytes)
{
    // At most one character a byte: the room is the bytes' count.
    if (!Texto.isDetached() || Bytes > Texto.capacity() - Texto.data_ptr().freeSpaceAtBegin()) {
        Texto = QString::fromUtf8(Utf8, Bytes);
        return;
    }
    Texto.resize(Bytes);
    auto* o = reinterpret_cast<char16_t*>(Texto.data());
    const auto* u = reinterpret_cast<const unsigned char*>(Utf8);
    const auto continuacion = [](unsigned char C) { return (C & 0xC0) == 0x80; };
    qsizetype i = 0, n = 0;
    while (i < Bytes) {
        const unsigned b = u[i];
        if (b < 0x80) {
            o[n++] = char16_t(b);
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < Bytes && continuacion(u[i + 1])) {
            o[n++] = char16_t(((b & 0x1F) << 6) | (u[i + 1] & 0x3F));
            i += 2;
        } else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE) && i + 2 < Bytes && continuacion(u[i + 1])
                   && continuacion(u[i + 2])) {
            o[n++] = char16_t(((b & 0x0F) << 12) | ((u[i + 1] & 0x3F) << 6) | (u[i + 2] & 0x3F));
            i += 3;
        } else {
            // Anything else (four bytes, a mark of order, a sequence that is
            // not well formed) as the general decoder reads it.
            Texto = QString::fromUtf8(Utf8, Bytes);
            return;
        }
    }
    Texto.resize(n);
}

void EnteroEnSitio(qlonglong Valor, QString& Texto)
{
    char cifras[24];
    const char* fin = std::to_chars(cifras, cifras + sizeof cifras, Valor).ptr;
    char16_t r[24];
    const auto n = qsizetype(fin - cifras);
    for (qsizetype i = 0; i < n; ++i)
        r[i] = char16_t(cifras[i]);
    AsignarTextoEnSitio(Texto, r, n);
}

QString NumeroGeneralRegional(long double Valor)
{
    if (!std::isfinite(Valor))
        return NoFinitoRegional(Valor);
    char d[16];
    const int exponente = CifrasRegional(Valor, 15, d);
    int largo = 15;
    while (largo > 0 && d[largo - 1] == '0')
        --largo;
    if (largo == 0)
        return QStringLiteral("0");

    // Written in place: a listing writes one of these for every figure.
    const char16_t sep = AjustesEnVigor().SeparadorDecimal.unicode();
    const int punto = exponente + 1;
    char16_t r[48];
    int n = 0;
    if (Valor < 0)
        r[n++] = u'-';
    if (punto > 15 || punto < -3) {
        r[n++] = char16_t(d[0]);
        if (largo > 1) {
            r[n++] = sep;
            for (int k = 1; k < largo; ++k)
                r[n++] = char16_t(d[k]);
        }
        r[n++] = u'E';
        char e[8];
        const char* fin = std::to_chars(e, e + sizeof e, exponente).ptr;
        for (const char* p = e; p < fin; ++p)
            r[n++] = char16_t(*p);
    } else if (punto <= 0) {
        r[n++] = u'0';
        r[n++] = sep;
        for (int k = 0; k < -punto; ++k)
            r[n++] = u'0';
        for (int k = 0; k < largo; ++k)
            r[n++] = char16_t(d[k]);
    } else {
        for (int k = 0; k < std::max(punto, largo); ++k) {
            if (k == punto)
                r[n++] = sep;
            r[n++] = k < largo ? char16_t(d[k]) : u'0';
        }
    }
    return QString(reinterpret_cast<const QChar*>(r), n);
}

QDateTime FechaCero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

namespace {
// The empty date's day, told by its number (a date made from its parts at
// every text asks the calendar each time).
qint64 DiaFechaCeroRegional()
{
    static const qint64 dia = QDate(1899, 12, 30).toJulianDay();
    return dia;
}
} // namespace

bool EsFechaVacia(const QDateTime& FechaHora)
{
    return !FechaHora.isValid() || (FechaHora.date() == QDate(1899, 12, 30) && FechaHora.time() == QTime(0, 0));
}

bool EsFechaVacia(const QDate& Fecha)
{
    return !Fecha.isValid() || Fecha.toJulianDay() == DiaFechaCeroRegional();
}

namespace {

// A date in the program's own format written by hand at r (ten characters;
// a listing writes a date in every row, and Qt's formatter reads the format
// again each time); false for another format or a year that is not of four
// digits.
bool FechaCifrasRegional(const QDate& Fecha, char16_t* r)
{
    const TAjustesRegionales& a = AjustesEnVigor();
    int anio = 0, mes = 0, dia = 0;
    if (a.FormatoFechaCorta == QLatin1String("dd/MM/yyyy")) // the parts asked of the calendar once
        Fecha.getDate(&anio, &mes, &dia);
    if (anio < 1000 || anio > 9999)
        return false;
    DosCifrasRegional(r, dia);
    r[2] = a.SeparadorFecha.unicode();
    DosCifrasRegional(r + 3, mes);
    r[5] = a.SeparadorFecha.unicode();
    DosCifrasRegional(r + 6, anio / 100);
    DosCifrasRegional(r + 8, anio % 100);
    return true;
}

// A valid time in the program's own format at r (eight characters); false
// for another format.
bool HoraCifrasRegional(const QTime& Hora, char16_t* r)
{
    const TAjustesRegionales& a = AjustesEnVigor();
    if (a.FormatoHora != QLatin1String("HH:mm:ss"))
        return false;
    DosCifrasRegional(r, Hora.hour());
    r[2] = a.SeparadorHora.unicode();
    DosCifrasRegional(r + 3, Hora.minute());
    r[5] = a.SeparadorHora.unicode();
    DosCifrasRegional(r + 6, Hora.second());
    return true;
}

} // namespace

QString FechaRegional(const QDate& Fecha)
{
    if (EsFechaVacia(Fecha))
        return QString();
    if (char16_t r[10]; FechaCifrasRegional(Fecha, r))
        return QString(reinterpret_cast<const QChar*>(r), 10);
    const TAjustesRegionales& a = AjustesEnVigor();
    QString formato = a.FormatoFechaCorta;
    formato.replace(u'/', a.SeparadorFecha);
    return QLocale::c().toString(Fecha, formato);
}

QString HoraRegional(const QTime& Hora)
{
    if (!Hora.isValid())
        return QString();
    if (char16_t r[8]; HoraCifrasRegional(Hora, r))
        return QString(reinterpret_cast<const QChar*>(r), 8);
    const TAjustesRegionales& a = AjustesEnVigor();
    QString formato = a.FormatoHora;
    formato.replace(u':', a.SeparadorHora);
    return QLocale::c().toString(Hora, formato);
}

QString FechaHoraRegional(const QDateTime& FechaHora)
{
    if (!FechaHora.isValid())
        return QString();
    return FechaHoraRegional(FechaHora.date(), FechaHora.time());
}

QString FechaHoraRegional(const QDate& Fecha, const QTime& Hora)
{
    if (!Fecha.isValid() || !Hora.isValid())
        return QString();
    const bool medianoche = Hora.msecsSinceStartOfDay() == 0;
    // The empty date, and a time of day kept on it, which shows as the time
    // alone.
    if (Fecha.toJulianDay() == DiaFechaCeroRegional())
        return medianoche ? QString() : HoraRegional(Hora);
    if (medianoche)
        return FechaRegional(Fecha);
    return FechaRegional(Fecha) + u' ' + HoraRegional(Hora);
}

void FechaHoraRegional(const QDate& Fecha, const QTime& Hora, QString& Texto)
{
    // The usual date (and time) in the program's own formats here; the
    // empty date, an invalid value and other formats as the text-giving
    // form makes them.
    char16_t r[19];
    qsizetype n = 0;
    if (Fecha.isValid() && Hora.isValid() && Fecha.toJulianDay() != DiaFechaCeroRegional()
        && FechaCifrasRegional(Fecha, r)) {
        n = 10;
        if (Hora.msecsSinceStartOfDay() != 0) {
            r[10] = u' ';
            n = HoraCifrasRegional(Hora, r + 11) ? 19 : 0;
        }
    }
    if (n == 0) {
        Texto = FechaHoraRegional(Fecha, Hora);
        return;
    }
    AsignarTextoEnSitio(Texto, r, n);
}

void FijarLocaleQtRegional()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

int AnioCuatroCifras(int Anio)
{
    if (Anio < 0 || Anio >= 100)
        return Anio;
    // Two-digit years fall within fifty years either side of today.
    const int siglo = QDate::currentDate().year() - 50;
    int anio = Anio + siglo / 100 * 100;
    if (anio < siglo)
        anio += 100;
    return anio;
}

} // namespace fw
