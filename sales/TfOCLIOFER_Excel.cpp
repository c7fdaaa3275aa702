// The offer window's "Exportar a Excel": the offer shown written to a
// workbook the user names, then opened with the desktop's program when the
// user wants it.
#include "sales/TfOCLIOFER.h"

#include "common/web/NavegadorWeb.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "platform/services/TbcExcel.h"
#include "sales/ExcelOferta.h"

#include <QFileInfo>
#include <QUrl>

namespace tfOcliOferExcel {

const QString kTituloDialogo = QStringLiteral("Introduzca el nombre del fichero Excel nuevo");
const QString kFiltroDialogo = QStringLiteral("Archivos Excel (*.xlsx *.XLSX);;Todos los Archivos (*)");
const QString kPreguntaReemplazar = QStringLiteral("El archivo ya existe. ¿Desea remplazarlo?");
const QString kErrorDocumento = QStringLiteral("Se ha producido un error al crear el documento excel. Motivo: ");
const QString kPreguntaEditar = QStringLiteral("¿Desea editar el documento en Excel en este momento?");
const QString kImposibleEjecutarAplicacion = QStringLiteral("¡Imposible ejecutar la aplicación!");

// Only the exact answer "SI" counts as a yes. Whatever else the dialog leaves in the answer, an
// empty text included, is taken as a no.
bool Si(const QString& Pregunta)
{
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI");
}

} // namespace tfOcliOferExcel

void TfOCLIOFER::pbExcel_ExportarClick(QObject*)
{
    using namespace tfOcliOferExcel;
    Proteger([this] {
        const int numero = NumeroOfertaActual();
        // Zero means there is no offer to export, so the click ends before the user is asked for a
        // name.
        if (numero == 0)
            return;
        // The name goes in as the proposal, "Oferta125.xlsx" for offer 125, and the same variable
        // carries the user's choice from here on.
        QString archivo = QStringLiteral("Oferta") + QString::number(numero) + QStringLiteral(".xlsx");
        int filtro = 1;
        if (!PuertaPantallas().DialogoGuardarArchivo(this, kTituloDialogo, kFiltroDialogo, archivo, filtro))
            return;
        // A name with nothing before its first dot writes nothing.
        if (QFileInfo(archivo).fileName().section(u'.', 0, 0).isEmpty())
            return;
        // The extension is completed before the existence check below, so that the question about
        // replacing concerns the file that will be written: "Oferta125" is looked up as
        // "Oferta125.xlsx". The comparison ignores case, so "LISTA.XLSX" stays as typed.
        if (!archivo.contains(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            archivo += QStringLiteral(".xlsx");
        // The question is asked only when the file exists, and any answer but a yes leaves that
        // file untouched.
        if (QFileInfo::exists(archivo) && !Si(kPreguntaReemplazar))
            return;
        excelOferta::TDatosExcelOferta datos(numero);
        QString error;
        // Failure comes back as text in the last argument. An empty text means that the workbook
        // was written without an error to report.
        fw::services::TbcExcel().CrearDocumento(archivo, excelOferta::EstilosExcelOferta(), datos.Datos(),
                                                excelOferta::OpcionesExcelOferta(), error);
        if (!error.isEmpty())
            MensajeAviso(kErrorDocumento + error);
        if (Si(kPreguntaEditar) && !fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(archivo)))
            MensajeAviso(kImposibleEjecutarAplicacion);
    });
}
