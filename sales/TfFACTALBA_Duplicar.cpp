// The note window's buttons for notes made from other documents, and the
// copy of the note shown ("Duplicar el albarán actual en otro nuevo") or its
// negative, the credit of a delivery ("Crear un nuevo albarán a partir del
// actual con los importes en negativo").
//
// A copy is a fresh note that was never invoiced: its lines lose their
// movements, invoices, order lines and transmissions before they are
// written, and each ordinary line books a stock movement of its own (the
// negative copy's return the goods). The header, the lines and the
// movements are one transaction: the first failure leaves no copy. The
// source note is only read.
#include "sales/TfFACTALBA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/AlbaranesGenerados.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateTime>
#include <QMenu>
#include <QToolButton>

namespace tfFactAlbaDuplicar {

const QString kTablaFiltradaDup = QStringLiteral("¡Para realizar esta acción la tabla no puede estar filtrada!");
const QString kNoExisteSerieDup = QStringLiteral("¡No existe la Serie!");
const QString kNoDuplicadoDup = QStringLiteral("¡No se ha podido duplicar el registro! Motivo: ");

const char* const kCargosCabeceraDup[] = {"ImportePortes", "ImporteEmbalaje", "ImporteAnticipo", "Seguros", "Fletes"};
const char* const kCantidadesLineaDup[] = {"Cantidad", "Cantidad2", "Importe"};

void NegarCampoDup(QVariantMap& Registro, const char* Campo)
{
    const double v = fw::db::NumeroDeValor(fw::ventas::ValorCampoAlbaran(Registro, QLatin1String(Campo)));
    fw::ventas::PonerCampoAlbaran(Registro, QLatin1String(Campo), v == 0 ? 0.0 : -v);
}

} // namespace tfFactAlbaDuplicar

using namespace tfFactAlbaDuplicar;

void TfFACTALBA::CrearBotonesOtrosDocumentos(QBoxLayout* Barra)
{
    pbDuplicar = AgregarBotonBarra(Barra, "pbDuplicar", QStringLiteral("Duplicar el albarán actual en otro nuevo"),
                                   QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbDuplicar2_AlbaranNegativo = AgregarBotonBarra(
        Barra, "pbDuplicar2_AlbaranNegativo",
        QStringLiteral("Crear un nuevo albarán a partir del actual con los importes en negativo"),
        QStyle::SP_ArrowBack, "pbDuplicarClick");
    pbImportar2_Pedido = AgregarBotonBarra(Barra, "pbImportar2_Pedido",
                                           QStringLiteral("Importar pedidos desde la Cartera de Pedidos"),
                                           QStyle::SP_ArrowDown, "pbImportar2_PedidoClick");
    pbGenerar_Recibos = AgregarBotonBarra(Barra, "pbGenerar_Recibos",
                                          QStringLiteral("Generar Albaranes a partir de Recibos"),
                                          QStyle::SP_BrowserReload, "pbGenerar_RecibosClick");
}

void TfFACTALBA::AplicarParametrosOtrosDocumentos()
{
    if (pbGenerar_Recibos)
        pbGenerar_Recibos->setEnabled(TMDFacturacion::Parametro(QStringLiteral("FacturacionPorRecibos"))
                                      == QLatin1String("SI"));
    if (PopupMenu1 && !ImportarunaOrdendeTrabajo1) {
        ImportarunaOrdendeTrabajo1 = PopupMenu1->addAction(QStringLiteral("&Importar una Orden de Trabajo"));
        ImportarunaOrdendeTrabajo1->setObjectName(QStringLiteral("ImportarunaOrdendeTrabajo1"));
        connect(ImportarunaOrdendeTrabajo1, &QAction::triggered, this,
                [this] { ImportarunaOrdendeTrabajo1Click(ImportarunaOrdendeTrabajo1); });
    }
}

void TfFACTALBA::pbDuplicarClick(QObject* Sender)
{
    Proteger([this, Sender] {
        if (EditandoCabecera() || EditandoLineas() || NumeroAlbaranActual() == 0)
            return;
        const bool negativo = Sender == pbDuplicar2_AlbaranNegativo;
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(kTablaFiltradaDup);
            return;
        }
        fw::db::TDbConnection* c = ConexionDocumento();
        if (!c)
            return;
        const int origen = NumeroAlbaranActual();

        // Date and time of the copy, checked before anything is written.
        const QDateTime ahora = QDateTime::currentDateTime();
        QString respuesta = fw::FechaRegional(ahora.date()) + u' ' + fw::HoraRegional(ahora.time());
        MensajePedirDato(QStringLiteral("Introduzca la Fecha y Hora del nuevo albarán: "), respuesta);
        respuesta = respuesta.trimmed();
        if (respuesta.isEmpty())
            return;
        const QString textoFecha = respuesta.section(u' ', 0, 0, QString::SectionSkipEmpty);
        const QString textoHora = respuesta.section(u' ', 1, 1, QString::SectionSkipEmpty);
        if (!ValidarFecha(textoFecha, QStringLiteral("Fecha")) || !ValidarHora(textoHora, QStringLiteral("Hora")))
            return;
        const QDate fecha = TextoAFechaHoraDef(textoFecha).date();
        QTime hora;
        fw::LeerHoraRegional(textoHora, hora);

        // The number: from the series typed, or asked as the copy's own.
        qlonglong numero = 0;
        int formaPago = 0;
        QString modalidad;
        if (TMDFacturacion::Parametro(QStringLiteral("Series")) == QLatin1String("SI")) {
            QString serie = QString::number(TMDFacturacion::GetSerieDocumento(origen));
            MensajePedirDato(QStringLiteral("Introduzca la Serie del nuevo albarán:"), serie);
            serie = serie.trimmed();
            if (serie.isEmpty())
                return;
            bool ok = false;
            const int codigo = serie.toInt(&ok);
            numero = TMDFacturacion::NuevoNumeroAlbaran(ok ? codigo : 0);
            bool hay = false;
            c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                        {ok ? codigo : 0}, 3, [&](const QVariant* v) {
                            hay = true;
                            formaPago = v[1].toString().trimmed().toInt();
                            modalidad = v[2].toString().trimmed();
                        });
            if (!hay || numero == -1) {
                MensajeAviso(kNoExisteSerieDup);
                return;
            }
        } else {
            QString propuesta = QString::number(TMDFacturacion::NuevoNumeroAlbaran(0));
            QString nombre;
            AbreviarNombre(QStringLiteral("NumeroAlbaran"), 1, nombre);
            MensajePedirDato(QStringLiteral("Introduzca el nuevo ") + nombre + QStringLiteral(":"), propuesta);
            bool ok = false;
            numero = propuesta.trimmed().toLongLong(&ok);
            if (propuesta.trimmed().isEmpty() || !ok || numero < 1 || numero > 999999999)
                return;
        }

        fw::ventas::TAlbaranGenerado copia;
        if (!fw::ventas::LeerAlbaranGenerado(*c, origen, copia)) {
            MensajeAviso(kNoDuplicadoDup + c->LastError().Text);
            return;
        }
        QVariantMap& cab = copia.Cabecera;
        const int cliente = fw::ventas::ValorCampoAlbaran(cab, QStringLiteral("CodigoCliente")).toInt();
        fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("NumeroAlbaran"), numero);
        fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("Fecha"), QDateTime(fecha, QTime(0, 0)));
        fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("Hora"), hora);
        if (formaPago != 0)
            fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("CodigoFPago"), formaPago);
        if (!modalidad.isEmpty() && modalidad != QLatin1String("S/Cuenta") && MDAlmacen) {
            fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("PorcentajeIVAPortes"),
                                          MDAlmacen->PorcentajeIVAPortes(cliente, modalidad));
            fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("PorcentajeRgoPortes"),
                                          MDAlmacen->PorcentajeRgoPortes(cliente, modalidad));
        }
        // The copy of an invoiced note is not invoiced, and its shipment is
        // not the source's.
        for (const QString& campo : fw::ventas::CamposEnvioAlbaran())
            if (fw::ventas::ValorCampoAlbaran(cab, campo).isValid())
                fw::ventas::PonerCampoAlbaran(cab, campo, fw::ventas::EnvioAlbaranVacio(campo));
        fw::ventas::LimpiarEnlacesAlbaran(copia);
        if (negativo) {
            for (const char* campo : kCargosCabeceraDup)
                NegarCampoDup(cab, campo);
            for (QVariantMap& l : copia.Lineas)
                for (const char* campo : kCantidadesLineaDup)
                    NegarCampoDup(l, campo);
        }

        const fw::ventas::TResultadoAlbaranGenerado r = fw::ventas::GrabarAlbaranGenerado(*c, copia);
        if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::NumeroOcupado) {
            MensajeAviso(kNoDuplicadoDup + QStringLiteral("¡El albarán ") + QString::number(numero)
                         + QStringLiteral(" ya existe!"));
            return;
        }
        if (!r.Ok()) {
            MensajeAviso(fw::ventas::kTransaccionNoCompletada
                         + (r.Motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + r.Motivo));
            return;
        }
        QString aviso;
        c->ReadRows(QStringLiteral("SELECT TextoAviso FROM CLIENTE WHERE Codigo = ?"), {cliente}, 1,
                    [&](const QVariant* v) { aviso = v[0].toString(); });
        if (ModuloDatos && !aviso.trimmed().isEmpty())
            ModuloDatos->MostrarAviso(textosAlbaran::kAvisoAlbaran, aviso);
        Table1->Refresh();
        Table1->FindKey({numero});
        // Every line of the copy was posted anew: its freight, net weight
        // and packages follow its own lines, as a posted line's do.
        AsignarPortes();
        Table1->Refresh();
        Table1->FindKey({numero});
        Table2->Refresh();
    });
}

void TfFACTALBA::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    // The copy leaves out the columns its origin tables name while it runs
    // (data/TModuloDatos_Copia.cpp): the copied notes take the other
    // company's defaults for the carrier shipment, the copied lines for
    // their links.
    struct TSinEnlaces {
        TZRBTable* Cabeceras;
        TZRBTable* Lineas;
        ~TSinEnlaces()
        {
            Cabeceras->setProperty("CamposSinCopiar", QVariant());
            Lineas->setProperty("CamposSinCopiar", QVariant());
        }
    } sinEnlaces{Table1, Table2};
    Table1->setProperty("CamposSinCopiar", fw::ventas::CamposEnvioAlbaran());
    Table2->setProperty("CamposSinCopiar", fw::ventas::CamposEnlaceLineaAlbaran());
    Proteger([this] { CopiarDocumentoOtrasEmpresas(); });
}
