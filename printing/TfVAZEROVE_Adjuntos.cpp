// Documents printed one at a time, each followed by the files stored for
// its record in BLOBTAB: on a printer on the printer of the first
// document, in a PDF output as pages of the final file.
#include "printing/TfVAZEROVE.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/pdf/TPdfVectorialWriter.h"
#include "platform/services/TbcZRBPDFCreator.h"
#include "platform/widgets/TCursorEspera.h"
#include "printing/TrabajosImpresion.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>

namespace tfVazeroveAdjuntos {

// One entry per row of Temporal, read before printing starts. Clave later narrows Temporal to that
// document through SetRange, Conexion decides the printing order, and ClaveTabla is the text
// searched for in BLOBTAB, such as "12|A" for fields holding 12 and A.
struct TDocumentoAdjuntos {
    QVariantList Clave; // Temporal's key values
    QVariantList Conexion; // the values that key the stored objects
    QString ClaveTabla; // the same joined by "|"
};

// The first pair of values that differs decides, so (1, 9) goes before (2, 1). With no connection
// fields nothing is less than anything else, and the stable sort leaves Temporal's own order.
bool MenorConexion(const TDocumentoAdjuntos& A, const TDocumentoAdjuntos& B)
{
    for (int i = 0; i < qMin(A.Conexion.size(), B.Conexion.size()); ++i) {
        const QPartialOrdering o = QVariant::compare(A.Conexion.at(i), B.Conexion.at(i));
        if (o == QPartialOrdering::Less)
            return true;
        if (o == QPartialOrdering::Greater)
            return false;
    }
    return false;
}

} // namespace tfVazeroveAdjuntos

using namespace tfVazeroveAdjuntos;

// Loads the template and reads one named parameter from its Instrucciones text. It leaves Temporal
// on its first row and the template loaded in Impreso; without a code, or when the template cannot
// be loaded, the result is empty.
QString TfVAZEROVE::ValorInstruccionPlantilla(const QString& Nombre)
{
    QString codigo = OpcionesImpreso().CodigoFormatoImpreso;
    // The code from the options is already in place and is replaced only as the last step, so a
    // row that cannot be read leaves that code in use.
    fw::dataset::MejorEsfuerzo("the first row is read for its template", [this, &codigo] {
        Temporal->First();
        if (Temporal->Active() && Temporal->FindField(QStringLiteral("CodigoImpreso"))) {
            const QString c = Temporal->FieldByName(QStringLiteral("CodigoImpreso"))->AsString();
            if (!c.isEmpty() && c != QLatin1String("Por Defecto"))
                codigo = c;
        }
    });
    if (codigo.isEmpty() || !CargarFormatoImpreso(codigo))
        return QString();
    QString valor;
    ValorParametro(Nombre, Impreso->FieldByName(QStringLiteral("Instrucciones"))->AsString(), valor);
    return valor.trimmed();
}

void TfVAZEROVE::ImprimirDocumentosConAdjuntos()
{
    ListaArchivosPDF.clear();
    if (!ModuloDatos || !Temporal->Active())
        return;
    // This prefix picks between the two ways of working below: each document saved as its own PDF,
    // or each sent straight to a printer.
    const bool pdf = ImpresoraIncondicional.startsWith(QLatin1String("PDF:"));
    const QStringList claves =
        ModuloDatos->NombreCamposIndice(Temporal, QString()).split(u';', Qt::SkipEmptyParts);
    // The instruction has the form table>field;field, so "T>A;B" gives tabla "T" and campos A and
    // B. An empty instruction leaves tabla empty, and then no stored files are looked for.
    const QString conexion = ValorInstruccionPlantilla(QStringLiteral("ConexionDocumentosAdjuntos"));
    const QString tabla = conexion.section(u'>', 0, 0).trimmed();
    QStringList campos;
    for (const QString& c : conexion.section(u'>', 1).split(u';', Qt::SkipEmptyParts))
        campos << c.trimmed();
    // The documents, ordered by the values that key their stored objects.
    QList<TDocumentoAdjuntos> documentos;
    // All keys are gathered before the first document is printed, because the loop below puts a
    // range on Temporal and visits the documents in another order than the table's.
    Temporal->First();
    while (!Temporal->Eof()) {
        TDocumentoAdjuntos d;
        for (const QString& c : claves)
            d.Clave << Temporal->FieldByName(c)->Value();
        QStringList textos;
        for (const QString& c : campos) {
            const fw::dataset::TField* f = Temporal->FindField(c);
            // A field that is not there still takes its place with an empty value, so the parts of
            // ClaveTabla keep their positions: 5, missing, 7 gives "5||7".
            d.Conexion << (f ? f->Value() : QVariant());
            textos << (f ? TModuloDatos::TextoCampoClave(f) : QString());
        }
        d.ClaveTabla = textos.join(u'|');
        documentos << d;
        Temporal->Next();
    }
    std::stable_sort(documentos.begin(), documentos.end(), MenorConexion);

    const QString base = ConfiguracionPrograma().DirectorioTemporal();
    QTemporaryDir carpeta(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/fw-XXXXXX")
                                         : QDir(base).filePath(QStringLiteral("adjuntos-XXXXXX")));
    carpeta.setAutoRemove(false); // the final PDF takes the files, then they go
    int adjunto = 0;
    QPrinter* const impresoraFijaAntes = ImpresoraFija;
    std::unique_ptr<QPrinter> impresoraElegida;
    for (int r = 0; r < documentos.size(); ++r) {
        const TDocumentoAdjuntos& d = documentos.at(r);
        fPosicionPrimeraEtiqueta = 1;
        // A range from the key to itself leaves ProcesarImpreso with the rows of this document
        // alone.
        Temporal->SetRange(d.Clave, d.Clave);
        if (pdf) {
            Dispositivo = QStringLiteral("Pantalla");
            fPdf->Clear();
        } else {
            Dispositivo = QStringLiteral("Impresora");
        }
        ProcesarImpreso();
        // A run with nowhere to go stops at the first document, told once.
        if (fSinSalida) {
            // The break skips the CancelRange at the end of the loop, so the range is lifted here
            // as well.
            Temporal->CancelRange();
            break;
        }
        if (pdf) {
            fw::ui::TCursorEspera espera;
            ImpresoraParaDocumentosAdjuntos = ImpresoraIncondicional;
            // A document without pages adds no file. The others join the list before their own
            // attachments, and that order is the order of the final PDF.
            if (fPdf->PageCount() > 0) {
                const QString archivo =
                    QDir(carpeta.path()).filePath(QStringLiteral("ZRBPDFCreatorTemp") + QString::number(r) + ".pdf");
                fPdf->SaveToFile(archivo);
                ListaArchivosPDF << archivo;
            }
            BitMap.clear();
            ListaClavesTemporal.clear();
        }
        if (ImpresoraParaDocumentosAdjuntos != QLatin1String("Ninguna") && !tabla.isEmpty()) {
            const QList<QVariantList> ids = ModuloDatos->FilasSentencia(
                QStringLiteral("SELECT BLOBTAB.IdObjeto FROM BLOBTAB WHERE BLOBTAB.NombreTabla = ?"
                               " AND BLOBTAB.ClaveTabla = ? ORDER BY BLOBTAB.IdObjeto"),
                {tabla, d.ClaveTabla});
            for (const QVariantList& fila : ids) {
                const QString id = fila.value(0).toString();
                const QString tipo = ModuloDatos->GetTipoObjetoEnBLOBTAB(tabla, d.ClaveTabla, id).trimmed().toUpper();
                // Extracted under a name of the program's own, in its
                // private folder: the stored name is never a path.
                const QString archivo = ModuloDatos->GetArchivoEnBLOBTAB(tabla, d.ClaveTabla, id, QString());
                if (archivo.isEmpty())
                    continue;
                const bool word = tipo == QLatin1String("DOC") || tipo == QLatin1String("DOCX");
                if (!pdf) {
                    QString motivo;
                    // On a printer only Word and PDF files are sent; other kinds are passed over
                    // without a message. A failure is told and the next file is still tried.
                    if ((word || tipo == QLatin1String("PDF"))
                        && !ImprimirDocumentoExterno(archivo, ImpresoraParaDocumentosAdjuntos, tipo, motivo))
                        MensajeAviso(QStringLiteral("¡Error Imprimiendo!. Motivo: ") + motivo);
                } else if (word) {
                    fw::ui::TCursorEspera espera;
                    const QString convertido = QDir(carpeta.path()).filePath(QStringLiteral("ZRBPDFCreatorTempAdj")
                                                                             + QString::number(adjunto++) + ".pdf");
                    fw::services::TbcZRBPDFCreator creador;
                    QString motivo;
                    if (creador.MSWordAPDF(archivo, convertido, motivo))
                        ListaArchivosPDF << convertido;
                    else
                        MensajeAviso(QStringLiteral("Se ha producido un error al generar el archivo PDF. Motivo: ")
                                     + motivo);
                    // The extracted Word file is of no more use whether or not it was converted,
                    // whereas a PDF is listed under its extracted path and has to stay until the
                    // final file is made.
                    QFile::remove(archivo);
                } else if (tipo == QLatin1String("PDF")) {
                    ListaArchivosPDF << archivo;
                } else {
                    QFile::remove(archivo); // other kinds are not part of a PDF
                }
            }
        }
        // This waits until the attachments of the first document are out. While impresoraElegida
        // is still empty, the next document comes through here again.
        if (!pdf && ImpresoraParaDocumentosAdjuntos != QLatin1String("Ninguna") && !impresoraElegida) {
            // Every later document goes to the same printer, unasked: the
            // one the first document printed on, with what its dialog set.
            OpcionesImpreso().SinDialogoImpresora = true;
            ImpresoraIncondicional = ImpresoraParaDocumentosAdjuntos;
            // Ownership moves here so that the printer outlives the run that created it;
            // ImpresoraFija only points to it.
            impresoraElegida = std::move(fImpresora);
            if (impresoraElegida)
                ImpresoraFija = impresoraElegida.get();
        }
        Temporal->CancelRange();
    }
    // The old pointer goes back before impresoraElegida is destroyed at the end of the method, or
    // ImpresoraFija would point to a printer that is gone.
    ImpresoraFija = impresoraFijaAntes;
    if (pdf)
        FinalizarArchivoPDF();
    // The folder can go only after FinalizarArchivoPDF, since the files named in ListaArchivosPDF
    // lie in it.
    QDir(carpeta.path()).removeRecursively();
}
