/*
 * Reads the text template of a printed form: splits it into sections, its lines into a name and
 * fields, and turns fields into numbers and page sizes. It can also shift a drawing line
 * vertically and write it back as template text. In the text ";" separates fields, but in a split
 * instruction the separator is "|", so any "|" already in the line is first swapped for the
 * template's alternative delimiter. That delimiter is kept with the split template and has to be
 * handed to PartirInstruccion for each of its lines.
 */
#include "printing/PlantillaImpreso.h"

#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QRegularExpression>
#include <cmath>

namespace plantillaImpreso {

const QStringList kSeccionesDibujo = {QStringLiteral("[CABECERA]"), QStringLiteral("[LINEAS]"),
                                      QStringLiteral("[PIESUMAYSIGUE]"), QStringLiteral("[PIE]"),
                                      QStringLiteral("[PIEPAGINA]")};

// Figures have two vertical positions, in fields 1 and 3; the texts below have only the one in
// field 1. DesplazarLineaY relies on this division.
const QStringList kFigurasY = {QStringLiteral("Rect="), QStringLiteral("Line="), QStringLiteral("Graf="),
                               QStringLiteral("CBar="), QStringLiteral("DMtx="), QStringLiteral("QRCd=")};
const QStringList kTextosY = {QStringLiteral("Text="), QStringLiteral("Vari="), QStringLiteral("Camp="),
                              QStringLiteral("Conc="), QStringLiteral("Expr="), QStringLiteral("Suma=")};

// The comparison is case-sensitive, and as the prefixes used here end in "=", they match only
// whole instruction names.
bool EmpiezaPorAlguno(const QString& Linea, const QStringList& Prefijos)
{
    for (const QString& p : Prefijos)
        if (Linea.startsWith(p))
            return true;
    return false;
}

} // namespace plantillaImpreso

bool TPlantillaImpreso::TieneInstrucciones() const
{
    // The [SISTEMA] lines do not count: a template with settings alone has nothing to draw.
    return !InstrucCab.isEmpty() || !InstrucLin.isEmpty() || !InstrucPieSumaYSigue.isEmpty() || !InstrucPie.isEmpty()
           || !InstrucPiePag.isEmpty();
}

TPlantillaImpreso PartirPlantilla(const QString& Instrucciones)
{
    TPlantillaImpreso p;
    CaracterNoUsado(Instrucciones, p.DelimitadorStdAlt);
    // Lines before the first section header are dropped. A header that appears again goes on
    // adding to the same list.
    QStringList* seccion = nullptr;
    for (const QString& linea : LineasTexto(Instrucciones)) {
        const QString nombre = linea.section(u'=', 0, 0);
        if (nombre == QLatin1String("[SISTEMA]"))
            seccion = &p.InstrucSis;
        else if (nombre == QLatin1String("[CABECERA]"))
            seccion = &p.InstrucCab;
        else if (nombre == QLatin1String("[LINEAS]"))
            seccion = &p.InstrucLin;
        else if (nombre == QLatin1String("[PIESUMAYSIGUE]"))
            seccion = &p.InstrucPieSumaYSigue;
        else if (nombre == QLatin1String("[PIE]"))
            seccion = &p.InstrucPie;
        else if (nombre == QLatin1String("[PIEPAGINA]"))
            seccion = &p.InstrucPiePag;
        else if (seccion)
            seccion->append(linea);
    }
    return p;
}

TInstruccionImpreso PartirInstruccion(const QString& Linea, const QString& DelimitadorStdAlt)
{
    QString l = Linea;
    // The order matters: the original "|" must be gone before ";" becomes "|". With "~" as
    // delimiter, "Text=5;20;A|B" gives the fields "5", "20" and "A~B".
    if (!DelimitadorStdAlt.isEmpty())
        l.replace(u'|', DelimitadorStdAlt);
    l.replace(u';', u'|');
    TInstruccionImpreso r;
    r.Nombre = l.section(u'=', 0, 0);
    r.Valor = l.section(u'=', 1, 1);
    r.Campos = r.Valor.split(u'|');
    return r;
}

void TamanoPaginaFormato(const QString& Formato, int& Ancho, int& Alto)
{
    if (Formato == QLatin1String("A4")) {
        Ancho = 210, Alto = 297;
    } else if (Formato == QLatin1String("A4-Apaisado")) {
        Ancho = 297, Alto = 210;
    } else if (Formato == QLatin1String("A5")) {
        Ancho = 149, Alto = 210;
    } else if (Formato == QLatin1String("A5-Apaisado")) {
        Ancho = 210, Alto = 149;
    } else {
        // Custom sizes are written as width by height: "100x200" gives 100 by 200, and
        // "100x200-Apaisado" swaps them to 200 by 100. If either number cannot be read, both fall
        // back to A4 in the orientation asked for.
        QString medidas = Formato;
        const bool apaisado = medidas.contains(QLatin1String("Apaisado"));
        medidas = medidas.section(u'-', 0, 0);
        bool ok1 = false, ok2 = false;
        const int a = medidas.section(u'x', 0, 0).trimmed().toInt(&ok1);
        const int b = medidas.section(u'x', 1, 1).trimmed().toInt(&ok2);
        if (apaisado) {
            Ancho = ok1 && ok2 ? b : 297;
            Alto = ok1 && ok2 ? a : 210;
        } else {
            Ancho = ok1 && ok2 ? a : 210;
            Alto = ok1 && ok2 ? b : 297;
        }
    }
}

bool FormatoApaisado(const QString& Formato)
{
    // Only the part between the first and second hyphen is looked at, and it must match exactly.
    return Formato.section(u'-', 1, 1) == QLatin1String("Apaisado");
}

double NumeroCampoImpreso(const QString& Texto, double Defecto)
{
    // Positions are mostly whole millimetres: read those at once.
    if (!Texto.isEmpty() && Texto.size() <= 9) {
        int entero = 0;
        bool digitos = true;
        for (const QChar c : Texto) {
            if (c < u'0' || c > u'9') {
                digitos = false;
                break;
            }
            entero = entero * 10 + (c.unicode() - u'0');
        }
        if (digitos)
            return entero;
    }
    long double v = 0;
    // The regional format is tried first, and the point form only when that fails.
    const QString t = Texto.trimmed();
    if (fw::LeerNumeroRegional(t, v))
        return double(v);
    // Templates written by hand often use the point.
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : Defecto;
}

int EnteroCampoImpreso(const QString& Texto)
{
    bool ok = false;
    // A text that is not wholly an integer, such as "12a" or "3.5", gives 0.
    const int v = Texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void TGeometriaImpreso::Restablecer()
{
    // The compressions and column counts go back to 1, not 0, as they are neutral factors. The
    // line limits and the values Derivar computes are not touched here.
    MargenX = MargenY = 0;
    CompresionX = CompresionY = 1;
    NumColumnasX = NumColumnasY = 1;
    MedidasX = MedidasY = 0;
    AlturaLinea = 0;
    DriverAlternativo.clear();
    Directiva.clear();
    ListaConexion.clear();
    ListaGruposAnalisis.clear();
}

void TGeometriaImpreso::Derivar()
{
    auto maximo = [this](int Fin) {
        // 9999 is passed on as it is rather than turned into a count of lines.
        if (Fin == 9999)
            return 9999;
        // Whole lines only: from 100 to 250 with a height of 4, 150 / 4 gives 37. The zero test
        // avoids a division by zero before a line height is set.
        return AlturaLinea == 0 ? 0 : (Fin - InicioLineas) / AlturaLinea;
    };
    NumeroLineasMax = maximo(FinLineas);
    NumeroLineasMaxContinuo = maximo(FinLineasContinuo);
    NumeroImpresosPorHoja = NumColumnasX * NumColumnasY;
}

QString ReconstruirLinea(const QString& Nombre, QStringList Campos)
{
    // The result has exactly 16 fields, each followed by ";": missing ones are added empty and
    // those beyond the sixteenth are left out.
    while (Campos.size() < 16)
        Campos.append(QString());
    QString r = Nombre + u'=';
    for (int i = 0; i < 16; ++i)
        r += Campos.at(i) + u';';
    return r;
}

QString DesplazarLineaY(const QString& Linea, int Desplazamiento, const QString& DelimitadorStdAlt, int* Mayor)
{
    using namespace plantillaImpreso;
    const bool figura = EmpiezaPorAlguno(Linea, kFigurasY);
    // Lines of other kinds come back unchanged, without being padded to 16 fields.
    if (!figura && !EmpiezaPorAlguno(Linea, kTextosY))
        return Linea;
    // The fields are split on ";" only: a "|" inside a text stays as it is.
    const QString nombre = Linea.section(u'=', 0, 0);
    QStringList campos = Linea.section(u'=', 1, 1).split(u';');
    auto mover = [&](int i) {
        if (i >= campos.size())
            return;
        // The decimals are cut after adding 1: 20.7 with a shift of 5 gives trunc(21.7) + 5 = 26.
        const int v = int(std::trunc(NumeroCampoImpreso(campos.at(i)) + 1)) + Desplazamiento;
        campos[i] = QString::number(v);
        // Mayor is only ever raised, so the caller sets its starting value and can carry it over
        // many lines to get the lowest point reached on the page.
        if (Mayor && v > *Mayor)
            *Mayor = v;
    };
    mover(1);
    if (figura)
        mover(3);
    Q_UNUSED(DelimitadorStdAlt);
    return ReconstruirLinea(nombre, campos);
}
