// The preview window's outputs: printing, the exports through the report's
// pages, the PDF, the assistant and the help.
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "tools/TfGENEPREV.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSpinBox>
#include <QTextStream>
#include <QToolButton>

using fw::report::TQuickRep;

namespace tfGenePrevSalidas {

// The order of these filters is tied to pbExportarClick, which picks the exporter by the number
// the dialog gives back: 2 is CSV, 3 HTML, 4 the workbook and anything else text. Moving a filter
// means moving its case in that switch.
const QString kFiltroExportar =
    QStringLiteral("Archivos de Texto (*.TXT);;Formato CSV (*.CSV);;Documento HTML (*.HTM);;Documento XLS (*.XLS)");
const QString kFiltroPDF = QStringLiteral("Archivos PDF (*.PDF)");
const QString kTituloGrabar = QStringLiteral("Grabar el Informe");
const QString kNoGrabado = QStringLiteral("¡No ha sido posible grabar el informe!");

// Gives an empty string when the data module or its general parameters table is absent or closed,
// or when the table has no such field. A caller that compares the result with "NO" therefore takes
// a parameter it cannot read as not being "NO".
QString ParametroGeneral(const char* Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active())
        return QString();
    fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(QLatin1String(Campo));
    return f ? f->AsString().trimmed() : QString();
}

// The restrictions of a listing show again on the next first page.
void MostrarRestricciones()
{
    if (TfGENEINIC* inic = TfGENEINIC::Instancia())
        inic->ImprimirRestricciones = true;
}

// The help number of a window's caption in the help map (RAVAVU.MAP beside
// the program, "Caption=number" lines); "0" when it has none.
QString NumeroAyuda(const QString& Caption)
{
    // The name is joined with no separator, so DirectorioAplicacion has to end in one;
    // pbAyudaClick builds its path on the same rule.
    QFile f(ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("RAVAVU.MAP"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString linea = in.readLine();
            // The line is cut at its first "=", and the text before it must equal the caption
            // exactly, case and spaces included. With "Clientes=120" the caption "Clientes" gives
            // "120". A line with no "=" or with nothing before it is skipped, and the first match
            // wins.
            const qsizetype igual = linea.indexOf(u'=');
            if (igual > 0 && linea.left(igual) == Caption)
                return linea.mid(igual + 1).trimmed();
        }
    }
    return QStringLiteral("0");
}

} // namespace tfGenePrevSalidas

// Prints by one of two routes, chosen by the general parameter SolicitarDialogoImpresora: "NO"
// hands the report straight to the data module, while any other value, or none, shows the printer
// dialog first and prints from here.
void TfGENEPREV::pbImprimirClick(QObject* Sender)
{
    using namespace tfGenePrevSalidas;
    if (Ocupado()) {
        MensajeAviso(QStringLiteral("¡Debe esperar a que finalice el informe en curso!"));
        return;
    }
    if (!QuickReport || !ModuloDatos)
        return;
    ListadoNoCancelable = false;
    ListadoDesdePrevisualizacion = true;
    MostrarRestricciones();
    // A reference to the report's own settings, not a copy: the page range written through it is
    // the one the report carries into the print calls below.
    fw::report::TQRPrinterSettings& ajustes = QuickReport->PrinterSettings;
    if (ParametroGeneral("SolicitarDialogoImpresora") == QLatin1String("NO")) {
        // The pages already made, all of them, on the current printer.
        SituacionImpresion = QStringLiteral("En Progreso");
        // A range left in the settings by an earlier print would otherwise still be in force.
        ajustes.FirstPage = ajustes.LastPage = 0;
        // SituacionImpresion already says "En Progreso" when the call starts; only a failure sets
        // it to "Finalizada" here.
        if (!ModuloDatos->ImprimirQR(QuickReport, QString()))
            SituacionImpresion = QStringLiteral("Finalizada");
        return;
    }
    if (!ModuloDatos->DialogoImpresoraQR(QuickReport))
        return;
    // This has to come after the dialog, so that the page on screen replaces whatever range the
    // settings hold by then. With page 3 showing, the range becomes 3 to 3.
    if (Sender == pbImprimir2_Pagina)
        ajustes.FirstPage = ajustes.LastPage = QRPreview1->PageNumber;
    SituacionImpresion = QStringLiteral("En Progreso");
    QuickReport->Prepare();
    QPrinter impresora(QPrinter::HighResolution);
    fw::report::AplicarAjustesImpresora(*QuickReport, impresora);
    if (!fw::report::ImprimirEnImpresora(*QuickReport, impresora))
        SituacionImpresion = QStringLiteral("Finalizada");
}

void TfGENEPREV::pbExportarClick(QObject*)
{
    using namespace tfGenePrevSalidas;
    if (!QuickReport)
        return;
    // Both variables go into the dialog as proposals and come back as the user's choice; filter 1
    // is the text format.
    QString nombre = QStringLiteral("INFORME");
    int filtro = 1;
    if (!PuertaPantallas().DialogoGuardarArchivo(this, kTituloGrabar, kFiltroExportar, nombre, filtro))
        return;
    // The extension goes after the name as typed, whatever it ends in.
    bool ok = false;
    QString error;
    switch (filtro) {
    case 2:
        ok = fw::report::ExportarCSV(*QuickReport, nombre + QStringLiteral(".CSV"), &error);
        break;
    case 3:
        MostrarRestricciones();
        ok = fw::report::ExportarHTML(*QuickReport, nombre + QStringLiteral(".HTM"), &error);
        break;
    case 4:
        ok = fw::report::ExportarXLSX(*QuickReport, nombre + QStringLiteral(".xlsx"), &error);
        break;
    default:
        ok = fw::report::ExportarTXT(*QuickReport, nombre + QStringLiteral(".TXT"), &error);
        break;
    }
    if (!ok)
        MensajeAviso(kNoGrabado);
}

// Takes the report's title or, if it is empty, the object name of the report's parent, or the
// report's own when it has no parent. Characters that would upset a file name or its extension are
// then replaced: "Ventas 1/2.3" becomes "Ventas 1-2 3".
QString TfGENEPREV::NombrePropuesto() const
{
    if (!QuickReport)
        return QString();
    QString nombre = QuickReport->ReportTitle;
    if (nombre.isEmpty())
        nombre = QuickReport->parent() ? QuickReport->parent()->objectName() : QuickReport->objectName();
    nombre.replace(u'/', u'-');
    nombre.replace(u':', u' ');
    nombre.replace(u'.', u' ');
    return nombre;
}

void TfGENEPREV::pbPDF_ExportarClick(QObject*)
{
    using namespace tfGenePrevSalidas;
    if (!QuickReport || !ModuloDatos)
        return;
    QString nombre = NombrePropuesto();
    int filtro = 1;
    if (!PuertaPantallas().DialogoGuardarArchivo(this, kTituloGrabar, kFiltroPDF, nombre, filtro))
        return;
    // The extension is added here, so the proposed name must not carry one.
    ModuloDatos->ExportarQR(QuickReport, nombre + QStringLiteral(".pdf"));
}

void TfGENEPREV::pbExcel_ExportarClick(QObject*)
{
    if (!QuickReport || !ModuloDatos)
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("No se garantiza que la exportación a hoja Excel desde la previsualización "
                                       "muestre todos los datos que espera. ¿Desea continuar en cualquier caso?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("NO"))
        return;
    // The rows a report was built from, best first: the export work tables
    // the data module fills for listings that gather their rows there, else
    // the report's own dataset with that of its first sub-detail band.
    const auto abierta = [](fw::dataset::TDataSet* D) { return D && D->Active(); };
    // Either pointer may still be null when the export is called, for instance the lines of a
    // report with no sub-detail band.
    fw::dataset::TDataSet* cabecera = nullptr;
    fw::dataset::TDataSet* lineas = nullptr;
    if (abierta(ModuloDatos->QR_Export_LTable)) {
        cabecera = ModuloDatos->QR_Export_Table;
        lineas = ModuloDatos->QR_Export_LTable;
    } else if (abierta(ModuloDatos->QR_Export_Table)) {
        cabecera = ModuloDatos->QR_Export_Table;
    } else {
        cabecera = QuickReport->DataSet;
        // Only the first sub-detail in the order of Bands() supplies the lines; the datasets of
        // later ones are not exported.
        for (fw::report::TQRBand* banda : QuickReport->Bands())
            if (auto* sub = dynamic_cast<fw::report::TQRSubDetail*>(banda)) {
                lineas = sub->DataSet;
                break;
            }
    }
    ModuloDatos->ExportarRegistrosAExcel(cabecera, lineas, NombrePropuesto(), QString());
}

// An empty result means there is no temporary folder, and pbIAGClick then stops before exporting.
// The file name is fixed, so a new export goes to the same path as the last one.
QString TfGENEPREV::ArchivoIA()
{
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    return carpeta.isEmpty() ? QString() : QDir(carpeta).filePath(QStringLiteral("fGENEPREV_IA.pdf"));
}

void TfGENEPREV::pbIAGClick(QObject*)
{
    if (!QuickReport || !ModuloDatos || !PuertaPantallas().HayAsistenteIA())
        return;
    // The run's private folder: nobody else can read or replace the file
    // while the assistant reads it.
    const QString archivo = ArchivoIA();
    if (archivo.isEmpty())
        return;
    try {
        if (ModuloDatos->ExportarQR(QuickReport, archivo)) {
            QString respuesta;
            // The file is deleted as soon as this call returns, so the call has to last until the
            // assistant has finished reading.
            PuertaPantallas().PreguntarIA(archivo, QStringLiteral("Origen:TfGENEPREV"), respuesta);
        }
    } catch (...) {
        // The exception goes on to the caller, but the exported copy of the report must not stay
        // on disk.
        QFile::remove(archivo);
        throw;
    }
    // Reached too when the export returns false, to clear whatever it may have written; removing a
    // file that does not exist does no harm.
    QFile::remove(archivo);
}

// Turns the window's caption into a page through the help map: number 120 opens "ayuda/120.html",
// and a caption the map does not have opens "ayuda/0.html".
void TfGENEPREV::pbAyudaClick(QObject*)
{
    const QString pagina = tfGenePrevSalidas::NumeroAyuda(Caption()) + QStringLiteral(".html");
    PuertaPantallas().AbrirArchivo(ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("ayuda/") + pagina);
}
