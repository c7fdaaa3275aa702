// Printing: band reports to a printer or a PDF file, RTF documents, plain
// texts and outline trees.
#include "data/TModuloDatos.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <stdexcept>

namespace moduloDatosImpresion {

// Marks a printer choice as a file path. The comparison is case-sensitive, so "pdf:" would be
// taken for a printer name.
const QString kPrefijoPDF = QStringLiteral("PDF:");

// A missing or inactive parameter table and an absent column both give the empty text, so callers
// cannot tell them from a blank value. In ImprimirQR any of these leads to the print dialog.
QString impParametroGeneral(TModuloDatos& M, const QString& Campo)
{
    if (!M.ParamGenerales || !M.ParamGenerales->Active())
        return QString();
    fw::dataset::TField* f = M.ParamGenerales->FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

// A printer choice ("PDF:" and a path, a printer name, or "" for the
// default) into the report's printer settings.
void impElegirImpresora(fw::report::TQRPrinterSettings& A, const QString& Impresora)
{
    // File and printer name exclude each other: setting one clears the other, so that nothing of
    // an earlier choice remains. "PDF:/tmp/a.pdf" gives the file /tmp/a.pdf and no printer; ""
    // clears both, which leaves the default printer.
    if (Impresora.startsWith(kPrefijoPDF)) {
        A.OutputFileName = Impresora.mid(kPrefijoPDF.size());
        A.PrinterName.clear();
    } else {
        A.OutputFileName.clear();
        A.PrinterName = Impresora;
    }
}

// A printer ready for the current printer choice.
void impPrepararImpresora(QPrinter& P, const fw::report::TQRPrinterSettings& A)
{
    // The file name wins over the printer name; with neither, the QPrinter keeps the system's
    // default printer.
    if (!A.OutputFileName.isEmpty()) {
        P.setOutputFormat(QPrinter::PdfFormat);
        P.setOutputFileName(A.OutputFileName);
    } else if (!A.PrinterName.isEmpty()) {
        P.setPrinterName(A.PrinterName);
    }
    // Settings with zero or negative copies still ask for one.
    P.setCopyCount(std::max(1, A.Copies));
    P.setPageSize(QPageSize(QPageSize::A4));
}

// The door's print dialog on a printer made from the settings; what the user
// chose goes back into them.
bool impDialogoImpresora(fw::report::TQRPrinterSettings& A, int Paginas)
{
    // The dialog works on a temporary printer, so a cancelled dialog leaves the settings as they
    // were. Callers that do not know the number of pages pass 0.
    QPrinter impresora(QPrinter::HighResolution);
    impPrepararImpresora(impresora, A);
    if (!PuertaPantallas().DialogoImpresion(impresora, Paginas))
        return false;
    A.OutputFileName = impresora.outputFileName();
    // Keeps the rule of impElegirImpresora: a printer name is stored only when there is no output
    // file.
    A.PrinterName = A.OutputFileName.isEmpty() ? impresora.printerName() : QString();
    A.Copies = impresora.copyCount();
    A.FirstPage = impresora.fromPage();
    A.LastPage = impresora.toPage();
    // 1 stands for the long side and 2 for the short side; every other mode, the automatic one
    // included, is stored as 0.
    A.Duplex = impresora.duplex() == QPrinter::DuplexLongSide    ? 1
               : impresora.duplex() == QPrinter::DuplexShortSide ? 2
                                                                 : 0;
    A.Color = impresora.colorMode() == QPrinter::Color;
    return true;
}

// Plain text lines in a fixed-width face, page after page.
bool impImprimirLineas(QPrinter& Impresora, const QStringList& Lineas, QString& Error)
{
    // Draws each text line on one printed line without wrapping. Error is filled only when the
    // result is false, either because the job could not be started or because it could not be
    // closed.
    QPainter p;
    if (!p.begin(&Impresora)) {
        Error = QStringLiteral("La impresora no está disponible");
        return false;
    }
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fuente.setPointSize(10);
    p.setFont(fuente);
    // The metrics are taken from the painter's font, which setFont() ties to the printer's
    // resolution; those of fuente would be measured for the screen and the lines would overlap.
    const QFontMetricsF fm(p.font());
    const QRectF area = Impresora.pageLayout().paintRectPixels(Impresora.resolution());
    const double alto = fm.lineSpacing();
    double y = 0;
    for (const QString& linea : Lineas) {
        // The break comes before a line that would not fit whole. With a height of 100 and lines
        // of 30, three lines go at 0, 30 and 60, and the fourth, which would end at 120, opens a
        // new page.
        if (y + alto > area.height()) {
            Impresora.newPage();
            y = 0;
        }
        // An empty line draws nothing but still takes its height. drawText() places the baseline,
        // hence the ascent added to the top of the line.
        if (!linea.isEmpty())
            p.drawText(QPointF(0, y + fm.ascent()), linea);
        y += alto;
    }
    if (!p.end()) {
        Error = QStringLiteral("La impresora no terminó el trabajo");
        return false;
    }
    return true;
}

} // namespace moduloDatosImpresion

using namespace moduloDatosImpresion;

// Works on a copy of the report's settings, stored back only if the user accepts. A report with
// neither printer nor file starts from ImpresoraActual, which is read here but not changed.
bool TModuloDatos::DialogoImpresoraQR(fw::report::TQuickRep* QuickRep)
{
    if (!QuickRep)
        return false;
    fw::report::TQRPrinterSettings ajustes = QuickRep->PrinterSettings;
    if (ajustes.PrinterName.isEmpty() && ajustes.OutputFileName.isEmpty())
        impElegirImpresora(ajustes, ImpresoraActual);
    if (!impDialogoImpresora(ajustes, QuickRep->PageCount()))
        return false;
    QuickRep->PrinterSettings = ajustes;
    return true;
}

// The printer comes from the argument if given, else from ImpresoraActual when the general
// parameter says "NO" to the dialog, else from the dialog. False is returned without printing for
// a null report, a printer not found or a cancelled dialog.
bool TModuloDatos::ImprimirQR(fw::report::TQuickRep* QuickRep, const QString& ImpresoraPorDefecto)
{
    if (!QuickRep)
        return false;
    if (!ImpresoraPorDefecto.isEmpty()) {
        QString elegida;
        if (ImpresoraPorDefecto.startsWith(kPrefijoPDF)) {
            elegida = ImpresoraPorDefecto;
        } else {
            // A part of the name is enough, with case respected, and the first match in the
            // system's list wins: "Laser" selects "Laser Sala 2". No match ends the call before
            // the settings or ImpresoraActual change.
            for (const QString& nombre : QPrinterInfo::availablePrinterNames())
                if (nombre.contains(ImpresoraPorDefecto, Qt::CaseSensitive)) {
                    elegida = nombre;
                    break;
                }
            if (elegida.isEmpty())
                return false;
        }
        impElegirImpresora(QuickRep->PrinterSettings, elegida);
        // The choice outlives this call: the text, RTF and outline printing start from it
        // afterwards.
        ImpresoraActual = elegida;
    } else if (impParametroGeneral(*this, QStringLiteral("SolicitarDialogoImpresora")) == QLatin1String("NO")) {
        impElegirImpresora(QuickRep->PrinterSettings, ImpresoraActual);
    } else if (!DialogoImpresoraQR(QuickRep)) {
        return false;
    }
    // Pages already made (a preview's) print as they are.
    if (!QuickRep->Preparing() && QuickRep->PageCount() == 0)
        QuickRep->Prepare();
    QPrinter impresora(QPrinter::HighResolution);
    fw::report::AplicarAjustesImpresora(*QuickRep, impresora);
    return fw::report::ImprimirEnImpresora(*QuickRep, impresora);
}

// Needs a path with a folder: "informe.pdf" alone is refused with the message. mkdir() creates
// only the last level, so for /a/b/x.pdf the folder /a must already exist.
bool TModuloDatos::ExportarQR(fw::report::TQuickRep* QuickRep, const QString& NombreArchivo)
{
    if (!QuickRep)
        return false;
    const QFileInfo info(NombreArchivo);
    const QString carpeta = NombreArchivo.contains(u'/') || NombreArchivo.contains(u'\\')
                                ? QDir::toNativeSeparators(info.path())
                                : QString();
    if (carpeta.isEmpty() || (!QDir(carpeta).exists() && !QDir().mkdir(carpeta))) {
        MensajeAviso(QStringLiteral("¡No ha sido posible crear la carpeta ") + carpeta + QStringLiteral("!"));
        return false;
    }
    MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Exportación de Informe"), QStringLiteral("Generando PDF..."),
                    QString());
    QString error;
    bool ok = false;
    // Exceptions are caught here so that the progress message opened above is closed before the
    // failure is shown.
    try {
        // Made again from its data, so that its first page header shows the
        // restrictions as the listing marks them while it prepares.
        if (!QuickRep->Preparing())
            QuickRep->Prepare();
        ok = fw::report::ExportarPDF(*QuickRep, NombreArchivo, &error);
    } catch (const std::exception& e) {
        error = fw::moduloDatos::MotivoExcepcion(e);
    }
    MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    if (!ok)
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el informe! Motivo: ") + error);
    return ok;
}

// Failures to open or convert are thrown, not shown, so the caller must catch them. A cancelled
// dialog returns true just like a printed document.
bool TModuloDatos::ImprimirDocumentoRTF(const QString& FullPathDocumento, const QString& Opciones)
{
    Q_UNUSED(Opciones);
    // Opened only to find out early whether it can be read, with the system's own reason in the
    // error; the converter opens the file by itself.
    QFile archivo(FullPathDocumento);
    if (!archivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("No se puede abrir %1: %2").arg(FullPathDocumento, archivo.errorString()).toStdString());
    archivo.close();
    // The converter is started without a shell, the file as one argument.
    QProcess conversor;
    conversor.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), FullPathDocumento});
    // Blocks for up to 60 seconds. The wait also fails when the converter could not be started,
    // and the message joins QProcess's reason to what the converter wrote on its error output.
    if (!conversor.waitForFinished(60000) || conversor.exitStatus() != QProcess::NormalExit
        || conversor.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("No se puede leer el documento %1: %2")
                .arg(FullPathDocumento, conversor.errorString() + QLatin1Char(' ')
                                            + QString::fromLocal8Bit(conversor.readAllStandardError()).trimmed())
                .toStdString());
    QTextDocument documento;
    documento.setHtml(QString::fromUtf8(conversor.readAllStandardOutput()));

    // Local settings: what the user picks in the dialog serves this document and is not kept in
    // ImpresoraActual.
    fw::report::TQRPrinterSettings ajustes;
    impElegirImpresora(ajustes, ImpresoraActual);
    if (!impDialogoImpresora(ajustes, 0))
        return true;
    QPrinter impresora(QPrinter::HighResolution);
    impPrepararImpresora(impresora, ajustes);
    impresora.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    impresora.setDocName(QFileInfo(FullPathDocumento).fileName());
    documento.print(&impresora);
    return true;
}

// Builds the lines without touching a printer. Margen is used both as blanks at each side and as
// empty lines on top: Margen=2 with title "Notas" and text "a" gives two empty lines, "  NOTAS  ",
// an empty line and "  a  ".
QStringList TModuloDatos::LineasImprimirTexto(const QString& Texto, const QString& Titulo, const QString& Opciones)
{
    int margen = 0;
    static const QRegularExpression re(QStringLiteral("Margen=([^,]*)"));
    if (const auto m = re.match(Opciones); m.hasMatch()) {
        bool ok = false;
        margen = m.captured(1).trimmed().toInt(&ok);
        // An empty, non-numeric or negative margin counts as none, which also keeps the blank
        // string's length valid.
        if (!ok || margen < 0)
            margen = 0;
    }
    const QString blancos(margen, u' ');
    QStringList lineas;
    for (int i = 0; i < margen; ++i)
        lineas << QString();
    lineas << (blancos + Titulo + blancos).toUpper();
    lineas << QString();
    QString cuerpo = Texto;
    cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& l : cuerpo.split(u'\n'))
        lineas << blancos + l + blancos;
    return lineas;
}

// Prints straight to ImpresoraActual with no dialog; if that choice is a "PDF:" path, the text
// goes to the file.
void TModuloDatos::ImprimirTexto(const QString& Texto, const QString& Titulo, const QString& Opciones)
{
    fw::report::TQRPrinterSettings ajustes;
    impElegirImpresora(ajustes, ImpresoraActual);
    QPrinter impresora(QPrinter::HighResolution);
    impPrepararImpresora(impresora, ajustes);
    impresora.setDocName(Titulo);
    QString error;
    if (!impImprimirLineas(impresora, LineasImprimirTexto(Texto, Titulo, Opciones), error))
        MensajeAviso(QStringLiteral("¡Error Imprimiendo el texto!"));
}

namespace moduloDatosImpresion {

// Counts the item itself, so a top-level item is at level 1. Item must not be null.
int impNivel(const QTreeWidgetItem* Item)
{
    int nivel = 1;
    for (const QTreeWidgetItem* p = Item->parent(); p; p = p->parent())
        ++nivel;
    return nivel;
}

} // namespace moduloDatosImpresion

using namespace moduloDatosImpresion;

// Items come out parent before children, with ten blanks per level: level 1 is indented 10 and
// level 2 is indented 20. A null tree gives the heading alone. The const_cast is there because the
// iterator takes a non-const tree; nothing is modified.
QStringList TModuloDatos::LineasListarOutline(const QTreeWidget* Outline, const QString& Titulo)
{
    const QString sangria(10, u' ');
    QStringList lineas;
    lineas << sangria + QStringLiteral("LISTADO DE ") + Titulo.toUpper();
    lineas << QString();
    if (Outline)
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Outline)); *it; ++it)
            lineas << sangria.repeated(impNivel(*it)) + (*it)->text(0);
    return lineas;
}

// A cancelled dialog ends silently. Both kinds of failure, a false result and an exception, leave
// their reason in error and meet at the message at the end; success returns from inside the try.
void TModuloDatos::ListarOutline(QTreeWidget* Outline, const QString& Titulo)
{
    fw::report::TQRPrinterSettings ajustes;
    impElegirImpresora(ajustes, ImpresoraActual);
    if (!impDialogoImpresora(ajustes, 0))
        return;
    QString error;
    try {
        QPrinter impresora(QPrinter::HighResolution);
        impPrepararImpresora(impresora, ajustes);
        impresora.setDocName(Titulo);
        if (impImprimirLineas(impresora, LineasListarOutline(Outline, Titulo), error))
            return;
    } catch (const std::exception& e) {
        error = fw::moduloDatos::MotivoExcepcion(e);
    }
    MensajeAviso(QStringLiteral("Error de impresión. Motivo: ") + error);
}

// 0 means a null or empty tree, since any item is at least at level 1.
int TModuloDatos::MaxNivelOutline(const QTreeWidget* Outline)
{
    int maximo = 0;
    if (Outline)
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Outline)); *it; ++it)
            maximo = std::max(maximo, impNivel(*it));
    return maximo;
}

// Takes off one layer of leaves per call. With A holding B and D, and B holding C, the items C and
// D go; B, now childless, stays until another call. Top-level items without children are removed
// too.
void TModuloDatos::EliminaHojasOutline(QTreeWidget* Outline)
{
    if (!Outline)
        return;
    // The leaves as the tree stands before the pass: removing one never
    // turns its parent into a leaf of this pass.
    QList<QTreeWidgetItem*> hojas;
    for (QTreeWidgetItemIterator it(Outline); *it; ++it)
        if ((*it)->childCount() == 0)
            hojas << *it;
    // Deleting an item also detaches it from its tree, which is why it waits until the iterator
    // has finished. Leaves own no other items, so no pointer in the list is freed twice.
    for (auto it = hojas.rbegin(); it != hojas.rend(); ++it)
        delete *it;
}
