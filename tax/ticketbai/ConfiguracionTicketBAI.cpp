// The TicketBAI configuration of the company's territory, the schema
// folder and the number and date texts of the document.
#include "tax/ticketbai/TMDTicketBAI.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"

#include <QCoreApplication>

#include <cmath>

namespace configuracionTicketBAI {

// The folder set by SetCarpetaEsquemasXSD for the whole program; empty means that none is fixed.
QString& CarpetaFijada()
{
    static QString carpeta;
    return carpeta;
}

// The reading in course (TLecturaConfiguracionTBAI), if any.
struct TLecturaEnCurso {
    int Nivel = 0;
    // Kept apart from Texto so that a configuration read as empty is not read again.
    bool Leida = false;
    QString Texto;
};
TLecturaEnCurso& LecturaEnCurso()
{
    static TLecturaEnCurso lectura;
    return lectura;
}

// Inside a TLecturaConfiguracionTBAI scope the first call reads and the later ones reuse its text;
// outside one, each call reads afresh.
QString ConfiguracionOrganismo()
{
    TLecturaEnCurso& l = LecturaEnCurso();
    if (l.Nivel > 0 && l.Leida)
        return l.Texto;
    const QString texto = TMDFacturacion::LeerConfiguracion(QStringLiteral("CfgOrganismoTributario"));
    if (l.Nivel > 0) {
        l.Texto = texto;
        l.Leida = true;
    }
    return texto;
}

// The digits of a number with the template's decimals and "." for them.
QString ConPunto(double Valor, const QString& Plantilla)
{
    // The templates used here have no thousands separator, so a comma can only be the decimal one.
    QString texto = fw::FormatearConPlantilla(Valor, Plantilla);
    return texto.replace(u',', u'.');
}

// The decimal digits of a quantity as its plain text writes them, at most 8.
int DecimalesCantidad(double Cantidad)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3" and gives 1. A tiny
    // value such as 0.00001 is written "1e-05" and takes the maximum.
    const QString texto = QString::number(Cantidad, 'g', 15);
    if (texto.contains(u'e', Qt::CaseInsensitive))
        return 8;
    const qsizetype punto = texto.indexOf(u'.');
    return punto < 0 ? 0 : qMin<int>(8, static_cast<int>(texto.size() - punto - 1));
}

} // namespace configuracionTicketBAI

namespace TMDTicketBAI {

using namespace configuracionTicketBAI;

TLecturaConfiguracionTBAI::TLecturaConfiguracionTBAI()
{
    ++LecturaEnCurso().Nivel;
}

TLecturaConfiguracionTBAI::~TLecturaConfiguracionTBAI()
{
    TLecturaEnCurso& l = LecturaEnCurso();
    // Scopes may nest; the outermost one drops the text, so the next scope sees a changed
    // configuration.
    if (--l.Nivel == 0) {
        l.Leida = false;
        l.Texto.clear();
    }
}

QString GetValorConfiguracionTBAI(const QString& Clave, bool SinModo)
{
    const QString texto = ConfiguracionOrganismo();
    QString seccion;
    SeccionTexto(QStringLiteral("TBAI"), texto, seccion);
    // A configuration without a TBAI section is searched whole.
    if (seccion.trimmed().isEmpty())
        seccion = texto;
    QString modo;
    if (!SinModo)
        ValorParametro(QStringLiteral("Modo"), seccion, modo);
    modo = modo.trimmed();
    QString valor;
    // Any mode other than empty or "Real" picks the test twin: LicenciaTBAI becomes
    // LicenciaTBAIPruebas.
    ValorParametro(!modo.isEmpty() && modo != QLatin1String("Real") ? Clave + QStringLiteral("Pruebas") : Clave,
                   seccion, valor);
    return valor.trimmed();
}

bool EsModoPruebasTBAI()
{
    return ConfiguracionOrganismo().contains(QLatin1String("Modo=Pruebas"));
}

bool EsModoDemoTBAI()
{
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                             QString())
        .contains(QLatin1String("TicketBAIDemo"));
}

QString GetVersionSoftwareTBAI()
{
    QString version = QCoreApplication::applicationVersion().trimmed();
    if (version.isEmpty())
        version = QStringLiteral("1.0");
    return version.left(20);
}

QString CarpetaEsquemasXSD()
{
    // A fixed folder wins over the one beside the program.
    if (!CarpetaFijada().isEmpty())
        return CarpetaFijada();
    const QString programa = ConfiguracionPrograma().DirectorioEjecutable();
    return CarpetaArchivosPrograma(programa.isEmpty() ? QCoreApplication::applicationDirPath() : programa,
                                   QStringLiteral("XSD"));
}

void SetCarpetaEsquemasXSD(const QString& Carpeta)
{
    CarpetaFijada() = Carpeta;
}

QString EsquemaTicketBAI(const QString& Version)
{
    // A blank version counts as 1.2, which gives "ticketBaiV1-2.xsd".
    QString v = Version.trimmed().isEmpty() ? QStringLiteral("1.2") : Version.trimmed();
    return QStringLiteral("ticketBaiV") + v.replace(u'.', u'-') + QStringLiteral(".xsd");
}

QString FormatearFechaTBAI(const QDate& Fecha)
{
    if (!Fecha.isValid())
        return QString();
    // Built from the numbers, so regional settings play no part: 5 March 2024 is "05-03-2024".
    return QStringLiteral("%1-%2-%3")
        .arg(Fecha.day(), 2, 10, QLatin1Char('0'))
        .arg(Fecha.month(), 2, 10, QLatin1Char('0'))
        .arg(Fecha.year(), 4, 10, QLatin1Char('0'));
}

QString FormatearHora(const QTime& Hora)
{
    const QTime h = Hora.isValid() ? Hora : QTime(0, 0);
    return h.toString(QStringLiteral("HH:mm:ss"));
}

QString FormatearCantidadTBAI(const QString& Version, double Cantidad)
{
    if (Version != QLatin1String("1.2"))
        return ConPunto(RedondearDecimales(8, Cantidad), QStringLiteral("###########0.00000000"));
    const int n = DecimalesCantidad(Cantidad);
    // Version 1.2 gets two decimals, so a finer quantity is scaled up: 1.234 has n = 3 and is
    // written 12.34. FormatearImporteUnitarioTBAI divides the price by the same power of ten, so
    // both must receive the same version and quantity.
    if (n > 2)
        return ConPunto(RedondearDecimales(2, Cantidad * std::pow(10.0L, n - 2)), QStringLiteral("###########0.00"));
    return ConPunto(RedondearDecimales(8, Cantidad), QStringLiteral("###########0.00"));
}

QString FormatearImporteUnitarioTBAI(const QString& Version, double Importe, double Cantidad)
{
    const int n = DecimalesCantidad(Cantidad);
    if (Version == QLatin1String("1.2") && n > 2) {
        // The two extra decimals hold what the division moves right. A price of 5 for 1.234 units
        // gives m = 5 and "0.50000", and 12.34 × 0.5 is still 6.17.
        const int m = qMin(n + 2, 8);
        return ConPunto(RedondearDecimales(m, Importe / std::pow(10.0L, n - 2)),
                        QStringLiteral("###########0.") + QString(m, u'0'));
    }
    return ConPunto(RedondearDecimales(8, Importe), QStringLiteral("###########0.00000000"));
}

} // namespace TMDTicketBAI
