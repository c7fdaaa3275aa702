// The supplier master: the look-ups a double click opens on a field (bank
// branch, ledger account, country) and the Name=Value editors of the
// supplier's document settings and homologation data.
#include "purchasing/TfCCOMPROV.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <optional>

using fw::dataset::TDataSetState;

namespace tfCComProvBusquedas {

// Both Name=Value editors opened by BuscarDatosDBEdit take this same text.
const QString kCamposValor = QStringLiteral("Campo;Valor");
const QString kTituloInstrucciones = QStringLiteral("Instrucciones");

} // namespace tfCComProvBusquedas

using namespace tfCComProvBusquedas;

// One Name=Value pair per line, each ended by CRLF, the last one included. BuscarDatosDBEdit hands
// this text to the editor together with what the supplier has stored. A name with nothing after
// the equals sign is a setting that starts blank.
QString TfCCOMPROV::LineasInstruccionesPorDefecto()
{
    return QStringLiteral("PedidosValorados=SI\r\nImpresoSolicitudProveedor=Por Defecto\r\n"
                          "ImpresoSolicitudProveedorEMail=Por Defecto\r\nImpresoOfertaProveedor=Por Defecto\r\n"
                          "ImpresoOfertaProveedorEMail=Por Defecto\r\nImpresoPedidoProveedor=Por Defecto\r\n"
                          "ImpresoPedidoProveedorEMail=Por Defecto\r\nImpresoEtiquetaOrdenRecepcion=Por Defecto\r\n"
                          "EMailEnvioSolicitudOferta=\r\nEMailEnvioOferta=\r\nEMailEnvioPedido=\r\n"
                          "FormatoEMailSolicitudOferta=\r\nFormatoEMailOferta=\r\nFormatoEMailPedido=\r\n"
                          "FormatoGNESolicitudOferta=\r\nFormatoGNEOferta=\r\nFormatoGNEPedido=\r\n"
                          "FormatoGNEAlbaran=\r\nFormatoGNEFactura=\r\n");
}

// Tied to LineasInstruccionesPorDefecto by nothing but the spelling of the names, so a setting
// renamed there has to be renamed here too. The values of a list are separated by commas:
// FormatoGNEPedido offers UBL and XMLTLR, although it starts blank. The six e-mail settings have
// no entry here.
QString TfCCOMPROV::OpcionesInstrucciones()
{
    return QStringLiteral("PedidosValorados=SI,NO\r\nImpresoSolicitudProveedor=Por Defecto\r\n"
                          "ImpresoSolicitudProveedorEMail=Por Defecto\r\nImpresoOfertaProveedor=Por Defecto\r\n"
                          "ImpresoOfertaProveedorEMail=Por Defecto\r\nImpresoPedidoProveedor=Por Defecto\r\n"
                          "ImpresoPedidoProveedorEMail=Por Defecto\r\nImpresoEtiquetaOrdenRecepcion=Por Defecto\r\n"
                          "FormatoGNESolicitudOferta=UBL\r\nFormatoGNEOferta=UBL\r\nFormatoGNEPedido=UBL,XMLTLR\r\n"
                          "FormatoGNEAlbaran=UBL,XMLTLR\r\nFormatoGNEFactura=UBL,XMLTLR\r\n");
}

// The pointers are captured as they stand now, so the pages must already have created these
// controls. Each control passes itself as Sender, which is how BuscarDatosDBEdit tells which
// look-up or editor to open.
void TfCCOMPROV::EnlazarBusquedas()
{
    for (QWidget* control : std::initializer_list<QWidget*>{EditCodigoEntidad, EditCodigoSucursal, EditCuentaContable,
                                                            EditCodigoPais, EditInstrucciones, EditDatosHomologacion})
        fw::ui::AlEvento(control, QEvent::MouseButtonDblClick, [this, control] { BuscarDatosDBEdit(control); });
}

void TfCCOMPROV::BuscarDatosDBEdit(QObject* Sender)
{
    // The default null Sender, or one that is not a widget, ends the method here.
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!control || !Table1->Active())
        return;
    Proteger([&] {
        // The supplier goes into edit first, so that what is chosen is its.
        if (Table1->State() == TDataSetState::dsBrowse) {
            // An empty table has no supplier to put into edit. When the supplier is already being
            // edited or inserted this whole block is skipped, and the choice joins what is being
            // typed.
            if (TModuloDatos::EsTablaVacia(Table1))
                return;
            // The state is read again afterwards because the request to edit may not have been
            // granted; writing a field outside edit would fail.
            DataSource1->Edit();
            if (Table1->State() != TDataSetState::dsEdit)
                return;
        }
        auto poner = [this](const char* Campo, const QString& Valor) {
            Table1->FieldByName(QLatin1String(Campo))->SetAsString(Valor);
        };
        // The result is optional: when nothing was chosen, the callers below leave the field as it
        // was.
        auto buscar = [](const char* Tabla) {
            return PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(QLatin1String(Tabla), 0, QString(), QString());
        };
        // Either edit fills both codes, so that the branch and its bank come from the same row of
        // ENTIDAD. The size test protects at(1), which needs two values.
        if (control == EditCodigoEntidad || control == EditCodigoSucursal) {
            const std::optional<QStringList> elegido = buscar("ENTIDAD");
            if (elegido && elegido->size() >= 2) {
                poner("CodigoEntidad", elegido->at(0));
                poner("CodigoSucursal", elegido->at(1));
            }
        } else if (control == EditCuentaContable || control == EditCodigoPais) {
            // Two fields share one branch: the table searched and the field written both hang on
            // which control was clicked, and the first value returned is the code.
            const std::optional<QStringList> elegido = buscar(control == EditCodigoPais ? "PAIS" : "CUENTA");
            if (elegido && !elegido->isEmpty())
                poner(control == EditCodigoPais ? "CodigoPais" : "CuentaContable", elegido->first());
        } else if (control == EditInstrucciones) {
            // All the settings live in one text field, so what the editor returns replaces the
            // whole field. The stored text is read before that, as one of the editor's arguments.
            poner("Instrucciones",
                  TModuloDatos::EditarRegistroINI(
                      LineasInstruccionesPorDefecto(), Table1->FieldByName(QStringLiteral("Instrucciones"))->AsString(),
                      kTituloInstrucciones, kCamposValor, OpcionesInstrucciones(), QString()));
        } else if (control == EditDatosHomologacion) {
            // Works as for the document settings, but with three names and no lists of values.
            poner("DatosHomologacion", TModuloDatos::EditarRegistroINI(
                                           QStringLiteral("FechaHomologacion=\r\nNivelHomologacion=\r\nFechaBaja=\r\n"),
                                           Table1->FieldByName(QStringLiteral("DatosHomologacion"))->AsString(),
                                           kTituloInstrucciones, kCamposValor, QString(), QString()));
        }
    });
}
