// The note window's way to the invoice and its printouts: "Actualizar e
// Imprimir el albarán actual como Factura" (the note invoiced whole by the
// automatic invoicing, then the invoice mailed to a customer who asks for
// it or shown in the invoice listing), the note's listing printed at once
// or with its dialog, its packing list, and the note mailed as a PDF. Each
// opens its target by class name, only with the user's right to it, and
// says nothing when the right is missing.
#include "sales/TfFACTALBA.h"

#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"
#include "printing/TfListadoDocumentos.h"
#include "sales/ImpresionFacturas.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTFAC3.h"
#include "sales/TfFACTLALB.h"

#include <QBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace tfFactAlbaFacturar {

const QString kIVAIncluido = QStringLiteral("IVA Incluido");
const QString kSerieRectificativa = QStringLiteral("Facturas Rectificativas");

bool Autorizado(const QString& Titulo)
{
    return ModuloDatos
           && ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo,
                                                    QStringLiteral("Silenciosa"));
}

QWidget* Abrir(const QString& Clase, const QString& NombreForm, const QString& Opciones)
{
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, Opciones);
    return form;
}

} // namespace tfFactAlbaFacturar


void TfFACTALBA::CrearBotonesImpresion(QBoxLayout* Barra)
{
    pbImprimir2 = AgregarBotonBarra(Barra, "pbImprimir2", QStringLiteral("Imprimir el albarán actual directamente"),
                                    QStyle::SP_DialogSaveButton, "pbImprimir2Click");
    pbImprimir_ConDialogo =
        AgregarBotonBarra(Barra, "pbImprimir_ConDialogo",
                          QStringLiteral("Imprimir el albarán actual solicitando diálogo"),
                          QStyle::SP_FileDialogDetailedView, "pbImprimir_ConDialogoClick");
    pbImprimir3_Facturar =
        AgregarBotonBarra(Barra, "pbImprimir3_Facturar",
                          QStringLiteral("Actualizar e Imprimir el albarán actual como Factura"),
                          QStyle::SP_DialogApplyButton, "pbImprimir3_FacturarClick");
    pbAccederA_ListaEmpaque = AgregarBotonBarra(Barra, "pbAccederA_ListaEmpaque", QStringLiteral("Lista de Empaque"),
                                                QStyle::SP_DirIcon, "pbAccederA_ListaEmpaqueClick");
    pbMailing_EnviarEMail =
        AgregarBotonBarra(Barra, "pbMailing_EnviarEMail",
                          QStringLiteral("Enviar el documento en formato PDF por Correo Electrónico"),
                          QStyle::SP_DialogYesButton, "pbMailing_EnviarEMailClick");
}

void TfFACTALBA::AplicarParametrosFacturacion()
{
    // A TicketBAI company invoices only where the TicketBAI service is in
    // the program.
    if (pbImprimir3_Facturar)
        pbImprimir3_Facturar->setEnabled(ParamGeneral("TieneTicketBAI") != QLatin1String("SI")
                                         || TMDFacturacion::ServiciosFiscales().GenerarYFirmarTicketBAI);
}

// ------------------------------------------------------------ the note's listing

void TfFACTALBA::ImprimirAlbaran(bool Directa)
{
    const int numero = NumeroAlbaranActual();
    if (numero == 0 || !tfFactAlbaFacturar::Autorizado(TfFACTLALB::Titulo()))
        return;
    TPreseleccionAlbaranes& p = PreseleccionAlbaranes();
    p = TPreseleccionAlbaranes();
    p.DesdeAlbaran = p.HastaAlbaran = numero;
    p.DesdeCliente = p.HastaCliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    p.DesdeFecha = p.HastaFecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    // Direct: the listing prints at once, without preview, and closes.
    ImpresionDirecta() = Directa;
    if (!tfFactAlbaFacturar::Abrir(QStringLiteral("TfFACTLALB"), QStringLiteral("fFACTLALB"), QStringLiteral("Create")))
        ImpresionDirecta() = false;
}

void TfFACTALBA::pbImprimir2Click(QObject*)
{
    Proteger([this] { ImprimirAlbaran(true); });
}

void TfFACTALBA::pbImprimir_ConDialogoClick(QObject*)
{
    Proteger([this] { ImprimirAlbaran(false); });
}

void TfFACTALBA::pbAccederA_ListaEmpaqueClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroAlbaranActual();
        if (numero == 0 || !tfFactAlbaFacturar::Autorizado(QStringLiteral("Introducción de Lista de Empaque")))
            return;
        // The packing-list form takes the note once, when it is created.
        ValoresInicialesPrograma(QStringLiteral("TfFACTEMPA")) = {QString::number(numero)};
        tfFactAlbaFacturar::Abrir(QStringLiteral("TfFACTEMPA"), QStringLiteral("fFACTEMPA"), QString());
        ValoresInicialesPrograma(QStringLiteral("TfFACTEMPA")).clear();
    });
}

void TfFACTALBA::pbMailing_EnviarEMailClick(QObject*)
{
    Proteger([this] {
        if (NumeroAlbaranActual() != 0)
            TMDFacturacion::EnviarAlbaranPorEMail(NumeroAlbaranActual(), QString());
    });
}

// ------------------------------------------------------------ invoicing

void TfFACTALBA::pbImprimir3_FacturarClick(QObject*)
{
    Proteger([this] { FacturarAlbaranActual(); });
}

int TfFACTALBA::SerieFacturaAlbaran(int NumeroAlbaran)
{
    const QString rectificadas = Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"))->AsString().trimmed();
    if (rectificadas.isEmpty())
        return TMDFacturacion::GetSerieFacturaAlbaran(NumeroAlbaran);
    // A corrective note goes to a corrective series the user picks.
    if (!ValorDocumento(QStringLiteral("SELECT Codigo FROM SERIE WHERE Funcion = ? ORDER BY Codigo LIMIT 1"),
                        {tfFactAlbaFacturar::kSerieRectificativa})
             .isValid()) {
        MensajeAviso(QStringLiteral("¡Debe existir al menos una serie con la Función de Facturas Rectificativas!"));
        return -1;
    }
    const std::optional<QStringList> elegida =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("SERIE"), 0,
                                          QStringLiteral("(Funcion = 'Facturas Rectificativas')"),
                                          QStringLiteral("Simplificada,Titulo=Seleccione la serie de facturas "
                                                         "rectificativas"));
    if (!elegida || elegida->isEmpty())
        return -1;
    bool numero = false;
    const int serie = elegida->first().trimmed().toInt(&numero);
    return numero ? serie : -1;
}

void TfFACTALBA::FacturarAlbaranActual()
{
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia(); servicios && !servicios->CheckHayTransaccionActivaNOK())
        return;
    if (!tfFactAlbaFacturar::Autorizado(QStringLiteral("Facturación de Albaranes")))
        return;
    if (EditandoCabecera() || EditandoLineas()) {
        MensajeAviso(QStringLiteral("¡Debe grabar o cancelar la edición antes de realizar este proceso!"));
        return;
    }
    const int numero = NumeroAlbaranActual();
    if (numero == 0)
        return;
    QString respuesta;
    int factura = 0;
    if (TMDFacturacion::EsAlbaranFacturado(numero, 0)) {
        MensajeConfirmacion(
            QStringLiteral("Este albarán ya ha sido facturado. ¿Desea imprimir la factura asociada a la primera línea?"),
            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        if (Table2->Active() && !TModuloDatos::EsTablaVacia(Table2))
            factura = Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsInteger();
    }
    if (factura == 0) {
        MensajeConfirmacion(QStringLiteral("¿Está seguro de actualizar el Albarán como una Factura ahora?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        TfFACTFAC3::InicializarVariablesSerieFacturacion();
        const bool rectificativa =
            !Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"))->AsString().trimmed().isEmpty();
        const int serie = SerieFacturaAlbaran(numero);
        if (rectificativa && serie < 0)
            return;
        TfFACTFAC3::SerieFacturacion = serie;
        TfFACTFAC3::FuncionSerieFacturacion = ModuloDatos ? ModuloDatos->GetFuncionSerie(serie) : QString();
        TfFACTFAC3::ModalidadIVAAlbaran = TMDFacturacion::GetModalidadIVASerie(numero);
        const bool albaranIncluido = TfFACTFAC3::ModalidadIVAAlbaran == tfFactAlbaFacturar::kIVAIncluido;
        const bool serieIncluido =
            ValorDocumento(QStringLiteral("SELECT ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie})
                .toString()
                .trimmed()
            == tfFactAlbaFacturar::kIVAIncluido;
        if (albaranIncluido && !serieIncluido) {
            MensajeAviso(QStringLiteral("¡No puede facturar un albarán \"IVA Incluido\" en una serie que no lo es!"));
            return;
        }
        if (!albaranIncluido && serieIncluido) {
            MensajeAviso(QStringLiteral("¡No puede facturar un albarán \"IVA NO Incluido\" en una serie que sí lo es!"));
            return;
        }
        if (TfFACTFAC3::FuncionSerieFacturacion != QLatin1String("Facturas Clave R.Especial 15")
            && Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date() > TModuloDatosModulo::Hoy().date()) {
            MensajeAviso(QStringLiteral("¡No puede facturar un albarán con fecha posterior a la actual!"));
            return;
        }
        qlonglong nueva = 0;
        {
            // The run tells its own findings; its text is not shown here.
            fw::ui::TCursorEspera espera;
            QString mensaje;
            TfFACTFAC3 facturacion;
            nueva = facturacion.FacturacionAutomatica(numero, mensaje);
        }
        if (nueva == 0)
            return;
        // The lines show their invoice before anything else opens.
        Table2->Refresh();
        if (nueva < 1)
            return;
        factura = static_cast<int>(nueva);
    }
    EntregarFactura(factura);
    RefrescarCabecera();
}

void TfFACTALBA::EntregarFactura(int NumeroFactura)
{
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    if (!TMDFacturacion::GetValorInstruccionCliente(cliente, QStringLiteral("EMailEnvioFactura")).isEmpty()) {
        // A customer served by mail never gets the listing, not even when
        // the mail fails.
        if (TMDFacturacion::EnviarFacturaPorEMail(NumeroFactura, QString())) {
            if (EsFalloSentenciaSQL(ModuloDatos->EjecutarSentenciaSQLParametros(
                    QStringLiteral("UPDATE FACTURA SET EnviadaEMail = ? WHERE NumeroFactura = ?"), QString(),
                    QString(), {QStringLiteral("SI"), NumeroFactura})))
                return;
            RefrescarDocumento();
        }
        return;
    }
    TPreseleccionFacturas p;
    p.DesdeFactura = p.HastaFactura = NumeroFactura;
    p.DesdeCliente = 0;
    p.HastaCliente = 999999999;
    p.DesdeFecha = QDate(1990, 1, 1);
    p.HastaFecha = QDate(9940, 12, 31);
    if (const auto& preseleccionar = ListadoFacturasEnlace().Preseleccionar)
        preseleccionar(p);
    // Without the right the preset waits for the listing's next opening.
    if (tfFactAlbaFacturar::Autorizado(QStringLiteral("Listado de Facturas")))
        tfFactAlbaFacturar::Abrir(QStringLiteral("TfFACTLFAC"), QStringLiteral("fFACTLFAC"), QStringLiteral("Create"));
}
