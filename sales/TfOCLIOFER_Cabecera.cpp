// The offer window's header: a new offer and its number (running or by
// series, never inside the web range), the header checks, the customer's
// defaults and delivery addresses, dates, currency, the lines rewritten
// after a header save, and the header's freight terms, net weight and
// calculated totals.
#include "sales/TfOCLIOFER.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/DocumentosVenta.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOcliOferCabecera {

// Turns a value read from a query into a number, giving 0 for null and for text that is not
// numeric: "12.5" gives 12.5, "abc" gives 0. Callers can therefore use a missing row or an empty
// sum without testing it.
double NumeroFila(const QVariant& v)
{
    bool ok = false;
    const double n = v.isNull() ? 0 : v.toDouble(&ok);
    return ok ? n : 0;
}

// These captions are also state. While the label reads kSerie, the number field holds a series
// code and not an offer number, and the checks below compare the label's text to tell which it is.
const QString kSerie = QStringLiteral("Serie");
const QString kNumeroOferta = QStringLiteral("N.Oferta");
const QString kNumeroRegistro = QStringLiteral("N.Registro");

} // namespace tfOcliOferCabecera

using namespace tfOcliOferCabecera;

// ------------------------------------------------------------ a new offer

void TfOCLIOFER::CompletarNuevoRegistro()
{
    // The fields are written directly, so the record must already be in insertion when this is
    // called.
    Table1->FieldByName(QStringLiteral("FechaOferta"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    Table1->FieldByName(QStringLiteral("EstadoGlobal"))->SetAsString(QStringLiteral("Ofertada"));
    Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
    Table1->FieldByName(QStringLiteral("NumeroOfertaOrigen"))->SetAsInteger(0);
    // Both values belong to the series of one offer; they are emptied here so that those of the
    // previous new offer do not carry over to this one.
    FormaPagoSerie = 0;
    ModalidadIVASerie.clear();
    // With series in use no number can be given yet: the field is left empty under the series
    // caption, and ValidarDatos exchanges the typed code for a number later on.
    if (MDOfertas && MDOfertas->ParametrosSeries() == QLatin1String("SI")) {
        // The user types the series code in the number field.
        LabelNumeroOferta->setText(kSerie);
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->Clear();
        return;
    }
    // Without series the number is requested at once, with 0 as the series.
    LabelNumeroOferta->setText(kNumeroOferta);
    if (MDOfertas)
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->SetAsInteger(MDOfertas->NuevoNumeroOferta(0));
}

// Leaving the number field (the standard master's key exit asks this once
// the key holds a number in range).
bool TfOCLIOFER::ValidarDatos(int)
{
    // Moving to the cancel button must not be held back by a check, so it passes as valid, as does
    // a header that is not being edited.
    if (!EditandoCabecera() || ActiveControl() == pbCancelar || !MDOfertas)
        return true;
    if (MDOfertas->ParametrosSeries() != QLatin1String("SI")) {
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
    }
    // The caption makes this exchange happen once. If code 5 is typed and 5012 comes back, the
    // caption changes with it, so leaving the field again does not take 5012 for a series code.
    if (LabelNumeroOferta->text() == kSerie && Table1->State() == TDataSetState::dsInsert) {
        const int serie = Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger();
        const int numero = MDOfertas->NuevoNumeroOferta(serie);
        // -1 means that no number could be given for the series. The caption and the typed code
        // stay as they are, so the user can correct the code and leave the field again.
        if (numero == -1) {
            MensajeAviso(textosOfertaCliente::kNoExisteSerie);
            DevolverFoco(EditNumeroOferta);
            return false;
        }
        const QVariantList s =
            FilaDocumento(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 2);
        if (!s.isEmpty()) {
            bool ok = false;
            const int forma = s.at(0).toString().trimmed().toInt(&ok);
            // A payment code that is blank or not numeric leaves FormaPagoSerie unchanged instead
            // of overwriting it with a failed conversion.
            if (ok)
                FormaPagoSerie = forma;
            ModalidadIVASerie = s.at(1).toString().trimmed();
        }
        // The caption changes before the final ValidarCampo, which skips the web range while it
        // reads kSerie. In this order the number just given is checked against that range too.
        LabelNumeroOferta->setText(kNumeroRegistro);
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->SetAsInteger(numero);
    }
    return ValidarCampo(EditNumeroOferta);
}

// Serves two kinds of call. A null Sender means the whole record is about to be saved and brings
// in the customer and currency checks; a control means that only that field is being left. The
// header takes precedence over the lines when it is being edited.
bool TfOCLIOFER::ValidarCampo(QObject* Sender)
{
    if (ActiveControl() == pbCancelar || !(EditandoCabecera() || EditandoLineas()))
        return true;
    if (EditandoCabecera()) {
        if (Table1->State() == TDataSetState::dsInsert && MDOfertas) {
            qlonglong desde = 0, hasta = 0;
            const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroOferta"))->Value().toLongLong();
            // Both ends of the web range are refused: with a range of 1000 to 1999, 1999 is
            // rejected and 2000 passes. When RangoOfertasWeb returns false there is no range to
            // respect. Only new offers are checked, so an existing one inside the range can still
            // be edited.
            if (LabelNumeroOferta->text() != kSerie && MDOfertas->RangoOfertasWeb(desde, hasta) && numero >= desde
                && numero <= hasta) {
                MensajeAviso(textosOfertaCliente::kRangoWeb);
                DevolverFoco(EditNumeroOferta);
                return false;
            }
        }
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        // A missing customer stops the save but not the leaving of a single field, so the user can
        // fill in the header in any order.
        if (!Sender && Table1->State() == TDataSetState::dsInsert && cliente == 0) {
            MensajeAviso(textosOfertaCliente::kAsignarCliente);
            DevolverFoco(EditCodigoCliente);
            return false;
        }
        if (!Sender && !ComprobarMonedaDocumento(textosOfertaCliente::kALaOferta, false))
            return false;
        // The table name and key that tie the offer to its customer are kept in line with
        // CodigoCliente on every check, including the one before saving.
        if (cliente != 0) {
            Table1->FieldByName(QStringLiteral("FKeyNombreTabla"))->SetAsString(QStringLiteral("CLIENTE"));
            Table1->FieldByName(QStringLiteral("FKeyClaveRegistro"))->SetAsString(QString::number(cliente));
        }
        return true;
    }
    // A full check of the line passes an empty column name; leaving a cell passes the name of its
    // field.
    if (!Sender)
        return ValidarLinea(QString());
    if (Sender != Rejilla)
        return true;
    const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
    // A column without a field is passed as "?", which keeps it apart from the empty name used for
    // the full check.
    return ValidarLinea(campo ? campo->FieldName() : QStringLiteral("?"));
}

// ------------------------------------------------------------ header events

void TfOCLIOFER::Table1BeforeEdit(QObject*)
{
    // Keeps the header's values as they were before the change; Table1AfterPost empties them once
    // the save is done.
    if (ModuloDatos)
        fDatosAnterioresCabecera = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

void TfOCLIOFER::Table1BeforePost(QObject*)
{
    // The state is noted now because after the save the table is no longer in edit or insertion,
    // and Table1AfterPost needs to know which of the two it was.
    fEstadoAnteriorCabecera = Table1->State();
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
}

void TfOCLIOFER::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
    // A saved offer holds a real number, so the caption goes back to normal whichever one the
    // insertion left.
    LabelNumeroOferta->setText(kNumeroOferta);
    // Only a changed header is carried to the lines; saving a newly inserted one does not touch
    // them.
    if (fEstadoAnteriorCabecera == TDataSetState::dsEdit)
        RegrabarLineasCabecera();
    fDatosAnterioresCabecera.clear();
}

// Copies customer and dates to all the lines of the offer with a single statement, then puts the
// user back on the line where they were. MotivoGrabacion names the reason for as long as that
// statement runs.
void TfOCLIOFER::RegrabarLineasCabecera()
{
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (!c)
        return;
    // The lines follow the header's customer and dates; nothing is priced
    // again.
    MotivoGrabacion = QStringLiteral("ModificacionCabecera");
    const auto fecha = [this](const char* Campo) {
        const TField* f = Table1->FieldByName(QLatin1String(Campo));
        // An empty date is passed as a null of date type, so the line's column is set to null
        // rather than to some default date.
        return f->IsNull() ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(f->AsDateTime());
    };
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE LOFERTA SET CodigoCliente = ?, FechaSolicitud = ?, FechaOferta = ? "
                               "WHERE NumeroOferta = ?"),
                {Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(), fecha("FechaSolicitud"),
                 fecha("FechaOferta"), NumeroOfertaActual()});
    // The header is already saved at this point, so a failure here only warns; the lines are still
    // reread below.
    if (!r.Ok())
        MensajeAviso(textosOfertaCliente::kCabeceraNoReasignada);
    MotivoGrabacion.clear();
    // The key is taken before Refresh, which may move the current record. With the table closed or
    // empty there is no line to return to and the list stays empty.
    const QVariantList clave =
        Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)
            ? QVariantList{NumeroOfertaActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()}
            : QVariantList();
    Table2->Refresh();
    if (!clave.isEmpty())
        IrALinea(clave);
}

// ------------------------------------------------------------ customer

void TfOCLIOFER::EditCodigoClienteExit(QObject*)
{
    ClienteDejado(textosOfertaCliente::kAvisoOferta, "PersonaContacto", EditSuReferencia);
}

void TfOCLIOFER::BuscarDatosDBEdit(QObject* Sender)
{
    // The customer and address searches get the first turn. Only if they do not take the request,
    // and it comes from the contact field, does the search below run.
    if (BuscarClienteODireccion(Sender) || Sender != EditPersonaContacto)
        return;
    Proteger([this] {
        // The chosen name is written to the record, so the header must be in edit first. This
        // happens before the search opens, so the header stays in edit even if nothing is chosen.
        if (!EditandoCabecera())
            Table1->Edit();
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(
            QStringLiteral("CONTACTO"), 0,
            QStringLiteral("(CodigoTabla = '%1') AND (NombreTabla = 'CLIENTE')").arg(cliente), QString());
        // The search must return at least three key values, bound in this order: table name, table
        // code and contact code. With fewer, or with no choice, the contact stays as it was.
        if (r && r->size() >= 3) {
            const QVariant nombre =
                ValorDocumento(QStringLiteral("SELECT Nombre FROM CONTACTO WHERE NombreTabla = ? AND CodigoTabla = ? "
                                     "AND CodigoContacto = ?"),
                      {r->at(0), r->at(1), r->at(2)});
            Table1->FieldByName(QStringLiteral("PersonaContacto"))->SetAsString(nombre.toString().trimmed());
        }
    });
}

// ------------------------------------------------------------ dates, currency, discounts

void TfOCLIOFER::EditFechaOfertaExit(QObject*)
{
    if (!EditandoCabecera())
        return;
    Proteger([this] {
        // Passes what was typed in the control to the field; without it the lines below would work
        // with the previous date.
        EditFechaOferta->UpdateRecord();
        TField* oferta = Table1->FieldByName(QStringLiteral("FechaOferta"));
        if (oferta->IsNull())
            oferta->SetAsDateTime(TModuloDatosModulo::Hoy());
        TField* solicitud = Table1->FieldByName(QStringLiteral("FechaSolicitud"));
        if (solicitud->IsNull())
            solicitud->SetAsDateTime(TModuloDatosModulo::Hoy());
        // Validity is the offer date plus the number of days in its own month: 15 January gives 15
        // February, while 31 January runs on to 2 or 3 March depending on the year. It is written
        // on each exit while editing, replacing any earlier value.
        const QDate f = oferta->AsDateTime().date();
        Table1->FieldByName(QStringLiteral("FechaValidez"))
            ->SetAsDateTime(QDateTime(f.addDays(f.daysInMonth()), QTime(0, 0)));
    });
}

// ------------------------------------------------------------ freight, weight, totals

void TfOCLIOFER::CalculoPortes()
{
    // Decides the freight terms from TotalesOferta, which Table1CalcFields fills, so the totals
    // must be up to date before this is called.
    const int numero = NumeroOfertaActual();
    if (numero == 0)
        return;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QString actual = Table1->FieldByName(QStringLiteral("TipoPortes"))->AsString().trimmed();
    const double importe = Table1->FieldByName(QStringLiteral("ImportePortes"))->AsFloat();
    QString base;
    double umbral = 0;
    const QVariantList c =
        FilaDocumento(QStringLiteral("SELECT TipoPortes, PortesPagadosDesde FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2);
    // Type and threshold are taken together from one source. A customer with a blank type uses the
    // general parameters for both, even if a threshold is recorded for that customer.
    if (!c.isEmpty() && !c.at(0).toString().trimmed().isEmpty()) {
        base = c.at(0).toString().trimmed();
        umbral = NumeroFila(c.at(1));
    } else {
        base = ParamGeneral("TipoPortesVenta");
        umbral = ParamGeneral("PortesPagadosDesdeVenta").toDouble();
    }
    QString tipo = base;
    double nuevo = importe;
    // A threshold of 0 means there is none. With a threshold of 300, a taxable base of 300 gives
    // "Pagados" and an amount of 0, while 299.99 keeps the base type and the current amount.
    if (base == QLatin1String("Pagados") || (umbral > 0 && TotalesOferta.BaseImponible >= umbral)) {
        tipo = QStringLiteral("Pagados");
        nuevo = 0;
    }
    TipoPortesCalculado = tipo;
    // The type alone decides whether to write: if it is unchanged, neither the amount nor the
    // header is touched. TipoPortesCalculado has been set by then in either case.
    if (tipo == actual)
        return;
    if (fw::ventas::GrabarPortes(MDOfertas ? MDOfertas->Conexion() : nullptr, QStringLiteral("OFERTA"),
                                 QStringLiteral("NumeroOferta"), numero, tipo, nuevo))
        RefrescarCabecera();
}

void TfOCLIOFER::CalculoPesoNeto()
{
    const int numero = NumeroOfertaActual();
    // The weight comes from the same TotalesOferta, and the header is reread only when the weight
    // was really saved.
    if (numero != 0
        && fw::ventas::GrabarPesoNeto(MDOfertas ? MDOfertas->Conexion() : nullptr, QStringLiteral("OFERTA"),
                                      QStringLiteral("NumeroOferta"), numero, TotalesOferta.TotalPesoNeto))
        RefrescarCabecera();
}

// Fills the header's calculated fields and, as a side effect, the TotalesOferta that the freight
// and weight steps read.
void TfOCLIOFER::Table1CalcFields(QObject*)
{
    const int numero = NumeroOfertaActual();
    const auto poner = [this](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    };
    // The replacement is found backwards, as the offer that names this one as its origin; if there
    // are several, the lowest number is used. If none is found, NumeroFila gives 0, the same value
    // as for an offer that was not replaced.
    if (Table1->FieldByName(QStringLiteral("EstadoGlobal"))->AsString().trimmed() == QLatin1String("Sustituida"))
        poner("NumeroOfertaSustituta",
              static_cast<int>(NumeroFila(ValorDocumento(QStringLiteral("SELECT NumeroOferta FROM OFERTA "
                                                               "WHERE NumeroOfertaOrigen = ? ORDER BY NumeroOferta "
                                                               "LIMIT 1"),
                                                {numero}))));
    else
        poner("NumeroOfertaSustituta", 0);
    // While the zoom button is pressed, the queries and totals below are skipped for each record.
    // TotalesOferta then keeps the values of the last full calculation.
    if ((pbGrid_Zoom && pbGrid_Zoom->isChecked()) || !MDOfertas || numero == 0)
        return;
    poner("DescripcionFPago", ValorDocumento(QStringLiteral("SELECT Descripcion FROM FPAGO WHERE Codigo = ?"),
                                    {Table1->FieldByName(QStringLiteral("CodigoFPago"))->AsInteger()})
                                  .toString());
    TTotalesOferta t;
    MDOfertas->CalculaTotalesOferta(numero, t);
    TotalesOferta = t;
    // Each name must match a calculated field of Table1, since the loop below writes to them by
    // name.
    const std::pair<const char*, double> valores[] = {{"ImporteDtoComercial", t.ImporteDtoComercial},
                                                      {"ImporteDtoEspecial", t.ImporteDtoEspecial},
                                                      {"ImporteDtoPPago", t.ImporteDtoPPago},
                                                      {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
                                                      {"Subtotal", t.Subtotal},
                                                      {"BaseImponible", t.BaseImponible},
                                                      {"Impuestos", t.Impuestos},
                                                      {"TotalOferta", t.TotalOferta}};
    for (const auto& [campo, valor] : valores)
        poner(campo, valor);
    // The offer's own margins are shown apart ("Total Margen"): they are no
    // part of the taxable base nor of the offer's total.
    const QString margen = Table1->FieldByName(QStringLiteral("CodigoMargen"))->AsString().trimmed();
    // Without a margin code both fields are still written, so that nothing from another record
    // stays in them.
    if (margen.isEmpty()) {
        poner("DescripcionMargen", QString());
        poner("ImporteMargenes", 0.0);
        return;
    }
    poner("DescripcionMargen",
          ValorDocumento(QStringLiteral("SELECT Descripcion FROM MARGEN WHERE CodigoMargen = ?"), {margen}).toString());
    // A sum over no rows is null in SQL, and NumeroFila turns it into 0. The offer number is
    // passed as text here, unlike in the other queries.
    poner("ImporteMargenes", NumeroFila(ValorDocumento(QStringLiteral("SELECT SUM(Resultado) FROM MARGNAUX "
                                                             "WHERE NumeroDocumento = ?"),
                                              {QString::number(numero)})));
}
