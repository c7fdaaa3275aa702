// The delivery-note window and outside channels: the send to the
// e-document platform, the transport document (VuRA) of the note, the EDI
// arrival data, and the notes exchanged with a text file.
#include "sales/TfFACTALBA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TForm.h"
#include "common/services/PlataformaDocumentos.h"
#include "sales/TMDFacturacion.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using fw::dataset::TDataSetState;

namespace tfFactAlbaFicheros {

// The fields a note's line brings from where it was made that a note made
// anew never keeps: its stock movements, its invoices, its order line and
// its last accepted transmission.
const QStringList& CamposEnlaceLinea()
{
    static const QStringList campos{QStringLiteral("NumeroMovimiento"),        QStringLiteral("NumeroMovimientoEntrada"),
                                    QStringLiteral("NumeroFactura"),           QStringLiteral("NumeroFacturaProvisional"),
                                    QStringLiteral("NumeroRegistro"),          QStringLiteral("LineaRegistro"),
                                    QStringLiteral("UltimoEnvioAceptado")};
    return campos;
}

const QStringList& ClavesDatosEDI()
{
    static const QStringList claves{QStringLiteral("Matricula"), QStringLiteral("FechaLlegada"),
                                    QStringLiteral("HoraLlegada")};
    return claves;
}

} // namespace tfFactAlbaFicheros

using namespace tfFactAlbaFicheros;

void TfFACTALBA::CrearBotonesCanales(QBoxLayout* Barra)
{
    pbImportar3_AvisosSAT = AgregarBotonBarra(Barra, "pbImportar3_AvisosSAT", QStringLiteral("Importar avisos de SAT"),
                                              QStyle::SP_FileDialogContentsView, "pbImportar3_AvisosSATClick");
    pbEnviar_GNE = AgregarBotonBarra(Barra, "pbEnviar_GNE", QStringLiteral("Enviar el Albarán a la plataforma GAIA NET"),
                                     QStyle::SP_DriveNetIcon, "pbEnviar_GNEClick");
    pb_VuRA = AgregarBotonBarra(Barra, "pb_VuRA", QStringLiteral("Gestionar el documento VuRA"), QStyle::SP_FileIcon,
                                "pb_VuRAClick");
    pb_VuRA->setText(QStringLiteral("VuRA"));
    pb_VuRA->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pbExportar = AgregarBotonBarra(Barra, "pbExportar",
                                   QStringLiteral("Exportar los albaranes activos a un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogSaveButton, "pbExportarClick");
    pbImportar = AgregarBotonBarra(Barra, "pbImportar", QStringLiteral("Importar albaranes desde un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogOpenButton, "pbImportarClick");
}

void TfFACTALBA::CrearPaginaEDI()
{
    // The EDI arrival data, on a page of its own in the footer; read-only,
    // a double-click edits them.
    auto [pagina, rejilla] = PaginaPie(PageControl1, "TabSheetEDI", QStringLiteral("EDI"));
    Q_UNUSED(pagina);
    EditDatosEDI = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "EditDatosEDI", "DatosEDI");
    EditDatosEDI->setReadOnly(true);
    fw::ui::AlEvento(EditDatosEDI->viewport(), QEvent::MouseButtonDblClick,
                     [this] { EditDatosEDIDblClick(EditDatosEDI); });
    rejilla->addWidget(EditDatosEDI, 0, 0);
}

void TfFACTALBA::MarcarBotonVuRA()
{
    if (!pb_VuRA)
        return;
    const int numero = NumeroAlbaranActual();
    const bool tiene = numero != 0 && TMDFacturacion::GetNumeroDocumentoVuRA(QStringLiteral("Albaran"), numero) != -1;
    pb_VuRA->setStyleSheet(tiene ? QStringLiteral("color: red;") : QString());
}

void TfFACTALBA::pbEnviar_GNEClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroAlbaranActual();
        if (numero == 0)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de enviar el albarán actual a la plataforma GAIA NET?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Envío de Documentos a Plataforma Gaia Net"),
                               QStringLiteral("Enviando documento..."), QString());
        QString resultado;
        try {
            resultado = EnviarDocumentoPlataforma(QStringLiteral("Albaran"), numero);
        } catch (...) {
            MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
            throw;
        }
        MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
        if (!resultado.isEmpty())
            MensajeAviso(resultado);
    });
}

void TfFACTALBA::pb_VuRAClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroAlbaranActual();
        if (numero == 0 || !ModuloDatos
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                      QStringLiteral("Introducción de documentos VuRA"), QString()))
            return;
        const int documento = TMDFacturacion::GetNumeroDocumentoVuRA(QStringLiteral("Albaran"), numero);
        if (documento == -1) {
            QString respuesta;
            MensajeConfirmacion(
                QStringLiteral("El documento VuRA aún no existe para este albarán. ¿Desea generarlo ahora?"),
                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
        }
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTFDCA"), form, QStringLiteral("fFACTFDCA"), QString());
        if (!form)
            return;
        // The transport document opened from a note never imports other
        // documents itself.
        if (auto* importar = form->findChild<QWidget*>(QStringLiteral("pbImportar_DocumentoAux")))
            importar->setVisible(false);
        if (documento != -1) {
            if (auto* tabla = form->findChild<TZRBTable*>(QStringLiteral("Table1")))
                tabla->Locate(QStringLiteral("NumeroDocumento"), documento);
            return;
        }
        // A new transport document from the note's carrier, the note its
        // auxiliary document.
        QMetaObject::invokeMethod(form, "AgregarDocumentoAux", Q_ARG(QString, QString::number(numero)),
                                  Q_ARG(QString, QStringLiteral("NuevoVuRA,Albaran")));
        MarcarBotonVuRA();
    });
}

void TfFACTALBA::EditDatosEDIDblClick(QObject*)
{
    Proteger([this] {
        if (Table1->State() == TDataSetState::dsBrowse) {
            try {
                Table1->Edit();
            } catch (const fw::dataset::EAbort&) {
                return; // the note refused the edit and said why
            }
        }
        if (Table1->State() != TDataSetState::dsEdit && Table1->State() != TDataSetState::dsInsert)
            return;
        fw::dataset::TField* campo = Table1->FieldByName(QStringLiteral("DatosEDI"));
        const QString actuales = campo->AsString();
        const QString editadas = TModuloDatos::EditarRegistroINI(
            QStringLiteral("Matricula=\r\nFechaLlegada=\r\nHoraLlegada=\r\n"), actuales, QStringLiteral("Datos EDI"),
            QStringLiteral("Campo;Valor"), QString(), QString());
        // Exactly the three keys, in their order, with the values edited
        // (or, cancelled, those shown); any other line is dropped.
        QString resultado;
        for (const QString& clave : ClavesDatosEDI()) {
            QString valor;
            ValorParametro(clave, editadas.isEmpty() ? actuales : editadas, valor);
            resultado += clave + u'=' + valor + QStringLiteral("\r\n");
        }
        campo->SetAsString(resultado);
    });
}

void TfFACTALBA::pbExportarClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ExportarRegistros(Table1, Table2, QStringLiteral("ALBARAN.TXT"), QString());
    });
}

void TfFACTALBA::pbImportarClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos)
            return;
        // The lines come without what tied them where they were made: their
        // movements (each line books its own as it is saved), invoices and
        // order lines.
        const auto previo = Table2->BeforePost;
        Table2->BeforePost = [previo](fw::dataset::TDataSet& Lineas) {
            for (const QString& nombre : CamposEnlaceLinea())
                if (fw::dataset::TField* f = Lineas.FindField(nombre); f && !f->ReadOnly)
                    f->SetAsString(nombre == QLatin1String("UltimoEnvioAceptado") ? QString() : QStringLiteral("0"));
            if (previo)
                previo(Lineas);
        };
        EsImportacionDatos = true;
        try {
            ModuloDatos->ImportarRegistros(Table1, Table2, QStringLiteral("ALBARAN.TXT"), QString());
        } catch (...) {
            EsImportacionDatos = false;
            Table2->BeforePost = previo;
            throw;
        }
        EsImportacionDatos = false;
        Table2->BeforePost = previo;
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        if (TMDFacturacion::SuperaLimiteRiesgoCliente(cliente))
            MensajeAviso(QStringLiteral("¡El riesgo supera el límite establecido para el cliente!"));
        if (TMDFacturacion::TieneCobrosImpagados(cliente))
            MensajeAviso(QStringLiteral("¡El cliente tiene efectos impagados!"));
    });
}
