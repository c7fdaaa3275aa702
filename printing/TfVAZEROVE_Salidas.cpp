// What a print run gives besides its pages: the print-control log, the
// final PDF file, the plain-text mode, the Word model mode and the Word
// documents listed by a template.
#include "printing/TfVAZEROVE.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/services/TbcZRBPDFCreator.h"
#include "platform/widgets/TCursorEspera.h"
#include "printing/ControlImpresion.h"
#include "printing/DocumentoWord.h"
#include "printing/TrabajosImpresion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

namespace tfVazeroveSalidas {

const QString kMotivoPdf = QStringLiteral("Se ha producido un error al generar el archivo PDF. Motivo: ");
const QString kErrorImprimiendo = QStringLiteral("¡Error Imprimiendo!. Motivo: ");

// The private folder of one output operation, inside the run's own
// temporary folder; it goes with everything in it when the operation ends.
std::unique_ptr<QTemporaryDir> CarpetaOperacion()
{
    const QString base = ConfiguracionPrograma().DirectorioTemporal();
    auto dir = std::make_unique<QTemporaryDir>(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/fw-XXXXXX")
                                                              : QDir(base).filePath(QStringLiteral("word-XXXXXX")));
    return dir->isValid() ? std::move(dir) : nullptr;
}

// The value of a field as the Word documents get it.
QString ValorWord(const fw::dataset::TField* Campo)
{
    return Campo->IsNull() ? QString() : Campo->AsString();
}

// The run's own file moved to its destination, leaving nothing behind when
// it fails: put beside the destination under another name, then in its
// place. The file was written whole and synced by the writer and is not
// needed again: on the same file system it is only renamed (copying it
// read, wrote and synced the whole file a second time); across file
// systems the move copies it.
bool MoverSinRestos(const QString& Origen, const QString& Destino, QString& Motivo)
{
    const QString parcial = Destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    QFile origen(Origen);
    if (!origen.rename(parcial)) {
        Motivo = origen.errorString();
        QFile::remove(parcial);
        return false;
    }
    QFile::remove(Destino);
    if (!QFile::rename(parcial, Destino)) {
        Motivo = QStringLiteral("No se ha podido grabar el archivo ") + Destino;
        QFile::remove(parcial);
        return false;
    }
    return true;
}

} // namespace tfVazeroveSalidas

using namespace tfVazeroveSalidas;

// ---------------------------------------------------------------- print control

bool TfVAZEROVE::ComprobarControlImpresion()
{
    if (ControlImpresion.isEmpty() || ControlImpresion == QLatin1String("Ninguno") || EsSimulacion())
        return true;
    if (!ModuloDatos || !ContextoDatos() || !ContextoDatos()->Database())
        return true;
    const QString clave = fw::impresion::ClaveDocumentoImpreso(Temporal, TablaControlImpresion);
    if (clave.isEmpty())
        return true;
    fw::db::TDbConnection* abierta = ContextoDatos()->Database()->Conexion();
    if (!abierta)
        return true;
    fw::db::TDbConnection& conexion = *abierta;
    const bool soloEliminar = ControlImpresion.contains(QLatin1String("solo para Eliminar"));
    bool respuesta = true;
    if (!soloEliminar) {
        const fw::impresion::TRegistroImpresion r = fw::impresion::UltimaImpresion(conexion, fCodigoCargado, clave);
        if (r.Existe) {
            const QString texto = fw::impresion::TextoDocumentoImpreso(r);
            if (ControlImpresion == QLatin1String("Advertencia")) {
                QString contestacion;
                MensajeConfirmacion(texto + QStringLiteral("¿Desea volverlo a imprimir en cualquier caso?"),
                                    QStringLiteral("NO"), contestacion);
                respuesta = contestacion == QLatin1String("SI");
            } else {
                MensajeInformacion(texto.trimmed().chopped(1)
                                   + QStringLiteral(" y ha sido bloqueado. Para desbloquearlo póngase en contacto con el "
                                                    "Administrador."));
                respuesta = false;
            }
        }
    }
    // The document is recorded whatever the answer: the attempt is a print
    // the log keeps.
    QString motivo;
    if (!fw::impresion::RegistrarImpresion(conexion, fCodigoCargado, TablaControlImpresion, clave,
                                           TModuloDatos::CodigoUsuarioActual(), QDateTime::currentDateTime(),
                                           motivo)) {
        MensajeAviso(QStringLiteral("Imposible grabar el registro. Motivo: ") + motivo);
        // Under a control that guards the print, a print the log cannot
        // hold is not made.
        if (!soloEliminar)
            return false;
    }
    return respuesta;
}

// ---------------------------------------------------------------- the final PDF

void TfVAZEROVE::FinalizarArchivoPDF()
{
    if (ListaArchivosPDF.isEmpty())
        return;
    const QString destino = ImpresoraIncondicional.mid(4).trimmed();
    QString motivo;
    bool ok = true;
    if (ListaArchivosPDF.size() == 1) {
        ok = MoverSinRestos(ListaArchivosPDF.first(), destino, motivo);
    } else {
        fw::ui::TCursorEspera espera;
        fw::services::TbcZRBPDFCreator creador;
        ok = creador.MergeListaArchivosPDF(ListaArchivosPDF.join(u',') + u',', destino, motivo);
    }
    if (!ok) {
        QFile::remove(destino);
        MensajeAviso(kMotivoPdf + motivo);
    }
    for (const QString& a : std::as_const(ListaArchivosPDF))
        if (a != destino)
            QFile::remove(a);
    ListaArchivosPDF.clear();
}

// ---------------------------------------------------------------- plain text

void TfVAZEROVE::ImprimirModoASCII()
{
    QPrinter impresora;
    impresora.setDocName(fDescripcion.isEmpty() ? QStringLiteral("Listado de Impreso ") + fCodigoCargado
                                                : fDescripcion);
    if (!PuertaPantallas().DialogoImpresion(impresora)) {
        fSinSalida = true;
        return;
    }
    QByteArray texto;
    fw::dataset::MejorEsfuerzo("the documents are read from the first", [this] { Temporal->First(); });
    while (Temporal->Active() && !Temporal->Eof()) {
        // A row that cannot be read is passed over; the next one follows.
        fw::dataset::MejorEsfuerzo("a document's text is read", [this, &texto] {
            if (const fw::dataset::TField* f = Temporal->FindField(QStringLiteral("StreamASCII")))
                texto += f->AsString().toLocal8Bit();
        });
        Temporal->Next();
    }
    QString motivo;
    bool ok = false;
    if (!impresora.outputFileName().isEmpty()) {
        // Printing to a file keeps the stream as the printer would get it.
        QFile f(impresora.outputFileName());
        ok = f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
        if (!ok)
            motivo = f.errorString();
    } else if (ITrabajosImpresion* trabajos = TrabajosImpresion()) {
        ok = trabajos->ImprimirTexto(impresora.printerName(), texto, impresora.docName(), motivo);
    } else {
        motivo = QStringLiteral("No hay ningún servicio de impresión instalado.");
    }
    if (!ok) {
        fSinSalida = true;
        MensajeAviso(kErrorImprimiendo + motivo);
    }
}

// ---------------------------------------------------------------- Word documents

namespace tfVazeroveSalidas {

// One Word document of an operation: the file to fill, its values and,
// when known, the PDF it becomes.
struct TDocumentoWordRun {
    QString Copia;
    fw::impresion::TValoresWord Valores;
    QString Pdf;
};

// The values of the current row of Temporal, in field order; a cut of
// Limite characters when given.
fw::impresion::TValoresWord ValoresFila(fw::dataset::TDataSet* Temporal, int Limite)
{
    fw::impresion::TValoresWord valores;
    for (const fw::dataset::TField* f : Temporal->Fields()) {
        QString v = ValorWord(f);
        v.replace(QLatin1String("\r\n"), QLatin1String("\r"));
        if (Limite > 0)
            v = v.left(Limite);
        valores.append({u'$' + f->FieldName() + u'$', v});
    }
    return valores;
}

// Fills the copies, converts them all to PDF in one start of the office
// program and prints them on the printer or keeps their PDF files. The
// documents that cannot be filled are left out (or end the operation with
// Detener). Answers the PDF files made, in order.
QStringList ProducirDocumentosWord(QList<TDocumentoWordRun>& Documentos, const QString& Carpeta, bool SalidaPDF,
                                   const QString& Impresora, const QString& Titulo, bool Detener)
{
    QStringList convertir;
    QList<int> indices;
    for (int i = 0; i < Documentos.size(); ++i) {
        QString docx, motivo;
        if (!fw::impresion::AsegurarDocx(Documentos[i].Copia, docx, motivo)
            || !fw::impresion::ReemplazarCamposDocx(docx, Documentos.at(i).Valores, motivo)) {
            qCInfo(fw::dataset::CategoriaFallosTolerados, "a Word document cannot be filled: %s",
                   qUtf8Printable(motivo));
            if (Detener)
                break;
            continue;
        }
        convertir << docx;
        indices << i;
    }
    if (convertir.isEmpty())
        return {};
    const QString salida = QDir(Carpeta).filePath(QStringLiteral("pdf"));
    QString motivo;
    {
        fw::ui::TCursorEspera espera;
        fw::services::TbcZRBPDFCreator creador;
        if (!creador.ConvertirDocumentos(convertir, QStringLiteral("pdf"), salida, motivo)) {
            MensajeAviso(kMotivoPdf + motivo);
            return {};
        }
    }
    QStringList pdfs;
    for (int k = 0; k < convertir.size(); ++k) {
        const QString hecho = QDir(salida).filePath(QFileInfo(convertir.at(k)).completeBaseName() + ".pdf");
        TDocumentoWordRun& d = Documentos[indices.at(k)];
        if (SalidaPDF) {
            if (!d.Pdf.isEmpty() && CopiarArchivo(hecho, d.Pdf))
                pdfs << d.Pdf;
            else
                MensajeAviso(kMotivoPdf + QStringLiteral("No se ha podido grabar el archivo ") + d.Pdf);
            continue;
        }
        ITrabajosImpresion* trabajos = TrabajosImpresion();
        QString motivoImpresion = QStringLiteral("No hay ningún servicio de impresión instalado.");
        if (!trabajos || !trabajos->ImprimirArchivo(Impresora, hecho, Titulo, motivoImpresion)) {
            MensajeAviso(kErrorImprimiendo + motivoImpresion);
            break;
        }
    }
    return pdfs;
}

} // namespace tfVazeroveSalidas

void TfVAZEROVE::ImprimirModoMSWord(const QString& NombreImpresora)
{
    QString modelo;
    ValorParametro(QStringLiteral("DocumentoModelo"), Impreso->FieldByName(QStringLiteral("Instrucciones"))->AsString(),
                   modelo);
    modelo = modelo.trimmed();
    if (modelo.isEmpty())
        return;
    const bool salidaPDF = ImpresoraIncondicional.startsWith(QLatin1String("PDF:"));
    auto carpeta = CarpetaOperacion();
    if (!carpeta) {
        MensajeAviso(QStringLiteral("¡Imposible conectar con Word!. (Motivo: No se ha podido crear la carpeta "
                                    "temporal)"));
        return;
    }
    const QString temporal = ConfiguracionPrograma().DirectorioTemporal();
    QList<TDocumentoWordRun> documentos;
    const QString extension = QFileInfo(modelo).suffix();
    int n = 0;
    fw::dataset::MejorEsfuerzo("the documents are read from the first", [this] { Temporal->First(); });
    while (Temporal->Active() && !Temporal->Eof()) {
        // Each document fills its own copy of the model.
        const QString copia =
            QDir(carpeta->path()).filePath(QStringLiteral("ZRBPDFCreatorTempWord") + QString::number(n) + u'.' + extension);
        if (!QFile::copy(modelo, copia)) {
            MensajeAviso(QStringLiteral("¡Imposible conectar con Word!. (Motivo: No se puede abrir el documento ")
                         + modelo + u')');
            return;
        }
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        documentos.append({copia, ValoresFila(Temporal, 0),
                           QDir(temporal.isEmpty() ? carpeta->path() : temporal)
                               .filePath(QStringLiteral("ZRBPDFCreatorTempWord") + QString::number(n) + ".pdf")});
        ++n;
        Temporal->Next();
    }
    ListaArchivosPDF << ProducirDocumentosWord(documentos, carpeta->path(), salidaPDF, NombreImpresora,
                                               fDescripcion, true);
}

void TfVAZEROVE::ImprimirDocumentosWord(const QString& NombreImpresora)
{
    if (!Impreso->Active() || !Impreso->FindField(QStringLiteral("Instrucciones")))
        return;
    QString lista;
    ValorParametro(QStringLiteral("DocumentosAdjuntos"), Impreso->FieldByName(QStringLiteral("Instrucciones"))->AsString(),
                   lista);
    lista = lista.trimmed();
    if (lista.isEmpty() || lista == QLatin1String("Auto") || !Temporal->Active() || Temporal->Fields().isEmpty())
        return;
    const bool salidaPDF = ImpresoraIncondicional.startsWith(QLatin1String("PDF:"));
    // The entries: the document's key and the path of each element.
    QList<QPair<QString, QString>> entradas;
    const QStringList elementos = lista.split(u',');
    fw::dataset::MejorEsfuerzo("the documents are read from the first", [this] { Temporal->First(); });
    while (!Temporal->Eof()) {
        const QString clave = Temporal->Fields().first()->AsString();
        for (const QString& bruto : elementos) {
            const QString e = bruto.trimmed();
            if (e.isEmpty())
                continue;
            const qsizetype camp = e.indexOf(QLatin1String("Camp="));
            if (camp < 0) {
                entradas.append({clave, e});
                continue;
            }
            const QString prefijo = e.left(camp);
            const QString resto = e.mid(camp + 5);
            const QString campo = resto.section(u'.', 0, 0);
            const QString extension = resto.section(u'.', 1, 1);
            const fw::dataset::TField* f = Temporal->FindField(campo);
            if (!f)
                continue;
            // A field's value names a file in the folder given: a value
            // that would leave it is not a document of this list.
            const QString valor = f->AsString().trimmed();
            if (!fw::impresion::EsNombreArchivoSimple(valor))
                continue;
            entradas.append({clave, prefijo + valor + u'.' + extension});
        }
        Temporal->Next();
    }
    if (entradas.isEmpty())
        return;
    auto carpeta = CarpetaOperacion();
    if (!carpeta) {
        MensajeAviso(QStringLiteral("¡Imposible conectar con Word!. (Motivo: No se ha podido crear la carpeta "
                                    "temporal)"));
        return;
    }
    const QString temporal = ConfiguracionPrograma().DirectorioTemporal();
    QList<TDocumentoWordRun> documentos;
    for (int i = 0; i < entradas.size(); ++i) {
        const QString& origen = entradas.at(i).second;
        // Each copy in a folder of its own under its own file name.
        const QString sub = QDir(carpeta->path()).filePath(QString::number(i));
        QDir().mkpath(sub);
        const QString copia = QDir(sub).filePath(QFileInfo(origen).fileName());
        if (!QFileInfo(origen).isFile() || !QFile::copy(origen, copia))
            continue; // a document that cannot be opened is skipped
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        fw::impresion::TValoresWord valores;
        bool encontrado = false;
        fw::dataset::MejorEsfuerzo("the document of a Word entry is looked up", [&] {
            encontrado = Temporal->FindKey({entradas.at(i).first});
        });
        if (encontrado)
            valores = ValoresFila(Temporal, 255);
        documentos.append({copia, valores,
                           QDir(temporal.isEmpty() ? carpeta->path() : temporal)
                               .filePath(QStringLiteral("ZRBPDFCreatorTempWord") + QString::number(i) + ".pdf")});
    }
    ListaArchivosPDF << ProducirDocumentosWord(documentos, carpeta->path(), salidaPDF, NombreImpresora,
                                               fDescripcion, false);
}
