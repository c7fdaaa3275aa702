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

double NumeroFila(const QVariant& v)
{
    bool ok = false;
    const double n = v.isNull() ? 0 : v.toDouble(&ok);
    return ok ? n : 0;
}

// The first row of a statement on the company, its values by position;
// empty when there is none or it failed.
QVariantList Fila(const QString& Sql, const QVariantList& Valores, int Columnas)
{
    QVariantList r;
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (c)
        c->ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
            if (!r.isEmpty())
                return;
            for (int i = 0; i < Columnas; ++i)
                r << v[i];
        });
    return r;
}

QVariant Valor(const QString& Sql, const QVariantList& Valores)
{
    const QVariantList f = Fila(Sql, Valores, 1);
    return f.isEmpty() ? QVariant() : f.first();
}

const QString kSerie = QStringLiteral("Serie");
const QString kNumeroOferta = QStringLiteral("N.Oferta");
const QString kNumeroRegistro = QStringLiteral("N.Registro");

} // namespace tfOcliOferCabecera

using namespace tfOcliOferCabecera;

// ------------------------------------------------------------ a new offer

void TfOCLIOFER::CompletarNuevoRegistro()
{
    Table1->FieldByName(QStringLiteral("FechaOferta"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    Table1->FieldByName(QStringLiteral("EstadoGlobal"))->SetAsString(QStringLiteral("Ofertada"));
    Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
    Table1->FieldByName(QStringLiteral("NumeroOfertaOrigen"))->SetAsInteger(0);
    FormaPagoSerie = 0;
    ModalidadIVASerie.clear();
    if (MDOfertas && MDOfertas->ParametrosSeries() == QLatin1String("SI")) {
        // The user types the series code in the number field.
        LabelNumeroOferta->setText(kSerie);
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->Clear();
        return;
    }
    LabelNumeroOferta->setText(kNumeroOferta);
    if (MDOfertas)
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->SetAsInteger(MDOfertas->NuevoNumeroOferta(0));
}

// Leaving the number field (the standard master's key exit asks this once
// the key holds a number in range).
bool TfOCLIOFER::ValidarDatos(int)
{
    if (!EditandoCabecera() || ActiveControl() == pbCancelar || !MDOfertas)
        return true;
    if (MDOfertas->ParametrosSeries() != QLatin1String("SI")) {
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
    }
    if (LabelNumeroOferta->text() == kSerie && Table1->State() == TDataSetState::dsInsert) {
        const int serie = Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger();
        const int numero = MDOfertas->NuevoNumeroOferta(serie);
        if (numero == -1) {
            MensajeAviso(textosOfertaCliente::kNoExisteSerie);
            DevolverFoco(EditNumeroOferta);
            return false;
        }
        const QVariantList s =
            Fila(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 2);
        if (!s.isEmpty()) {
            bool ok = false;
            const int forma = s.at(0).toString().trimmed().toInt(&ok);
            if (ok)
                FormaPagoSerie = forma;
            ModalidadIVASerie = s.at(1).toString().trimmed();
        }
        LabelNumeroOferta->setText(kNumeroRegistro);
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->SetAsInteger(numero);
    }
    return ValidarCampo(EditNumeroOferta);
}

bool TfOCLIOFER::ValidarCampo(QObject* Sender)
{
    if (ActiveControl() == pbCancelar || !(EditandoCabecera() || EditandoLineas()))
        return true;
    if (EditandoCabecera()) {
        if (Table1->State() == TDataSetState::dsInsert && MDOfertas) {
            qlonglong desde = 0, hasta = 0;
            const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroOferta"))->Value().toLongLong();
            if (LabelNumeroOferta->text() != kSerie && MDOfertas->RangoOfertasWeb(desde, hasta) && numero >= desde
                && numero <= hasta) {
                MensajeAviso(textosOfertaCliente::kRangoWeb);
                DevolverFoco(EditNumeroOferta);
                return false;
            }
        }
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        if (!Sender && Table1->State() == TDataSetState::dsInsert && cliente == 0) {
            MensajeAviso(textosOfertaCliente::kAsignarCliente);
            DevolverFoco(EditCodigoCliente);
            return false;
        }
        if (cliente != 0) {
            Table1->FieldByName(QStringLiteral("FKeyNombreTabla"))->SetAsString(QStringLiteral("CLIENTE"));
            Table1->FieldByName(QStringLiteral("FKeyClaveRegistro"))->SetAsString(QString::number(cliente));
        }
        return true;
    }
    if (!Sender)
        return ValidarLinea(QString());
    if (Sender != Rejilla)
        return true;
    const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
    return ValidarLinea(campo ? campo->FieldName() : QStringLiteral("?"));
}

// ------------------------------------------------------------ header events

void TfOCLIOFER::Table1BeforeEdit(QObject*)
{
    if (ModuloDatos)
        fDatosAnterioresCabecera = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

void TfOCLIOFER::Table1BeforePost(QObject*)
{
    fEstadoAnteriorCabecera = Table1->State();
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
}

void TfOCLIOFER::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
    LabelNumeroOferta->setText(kNumeroOferta);
    if (fEstadoAnteriorCabecera == TDataSetState::dsEdit)
        RegrabarLineasCabecera();
    fDatosAnterioresCabecera.clear();
}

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
        return f->IsNull() ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(f->AsDateTime());
    };
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE LOFERTA SET CodigoCliente = ?, FechaSolicitud = ?, FechaOferta = ? "
                               "WHERE NumeroOferta = ?"),
                {Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(), fecha("FechaSolicitud"),
                 fecha("FechaOferta"), NumeroOfertaActual()});
    if (!r.Ok())
        MensajeAviso(textosOfertaCliente::kCabeceraNoReasignada);
    MotivoGrabacion.clear();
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
    if (!EditandoCabecera())
        return;
    Proteger([this] {
        EditCodigoCliente->UpdateRecord();
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        const QVariantList fila =
            Fila(QStringLiteral("SELECT Codigo, TextoAviso FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2);
        if (fila.isEmpty()) {
            if (QApplication::focusWidget() != pbCancelar && ActiveControl() != pbCancelar) {
                MensajeAviso(textosOfertaCliente::kNoExisteCliente);
                DevolverFoco(EditCodigoCliente);
            }
            return;
        }
        if (ModuloDatos && !fila.at(1).toString().trimmed().isEmpty())
            ModuloDatos->MostrarAviso(textosOfertaCliente::kAvisoOferta, fila.at(1).toString());
        AsignarDatosCliente();
        CargarDireccionesEnvio();
        SetActiveControl(Table1->State() == TDataSetState::dsInsert ? static_cast<QWidget*>(EditSuReferencia)
                                                                    : static_cast<QWidget*>(pbConforme));
    });
}

void TfOCLIOFER::AsignarDatosCliente()
{
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    static const char* const kCampos[] = {"DtoComercial",
                                          "DtoPPago",
                                          "RgoFinanciacion",
                                          "CodigoTransporte",
                                          "CodigoReexpedidor",
                                          "CodigoFPago",
                                          "CodigoAgente",
                                          "CodigoResponsableCuenta",
                                          "Nombre",
                                          "RazonSocial",
                                          "Direccion",
                                          "CodigoPostal",
                                          "Poblacion",
                                          "Provincia",
                                          "Pais",
                                          "PersonaContacto",
                                          "TipoPortes",
                                          "ImportePortesPorDefecto",
                                          "Incoterms",
                                          "Reexpedidor",
                                          "CodigoMoneda"};
    constexpr int n = sizeof(kCampos) / sizeof(kCampos[0]);
    QStringList lista;
    for (const char* c : kCampos)
        lista << QLatin1String(c);
    const QVariantList v = Fila(QStringLiteral("SELECT ") + lista.join(QStringLiteral(", "))
                                    + QStringLiteral(" FROM CLIENTE WHERE Codigo = ?"),
                                {cliente}, n);
    if (v.isEmpty())
        return;
    const auto de = [&](const char* Campo) { return v.at(static_cast<int>(lista.indexOf(QLatin1String(Campo)))); };
    const auto copiar = [&](const char* Campo) {
        const QVariant x = de(Campo);
        TField* f = Table1->FieldByName(QLatin1String(Campo));
        if (x.isNull())
            f->Clear();
        else
            f->SetAsString(x.toString().trimmed());
    };
    for (const char* c : {"DtoComercial", "DtoPPago", "RgoFinanciacion", "CodigoTransporte", "CodigoReexpedidor"})
        copiar(c);
    if (FormaPagoSerie != 0)
        Table1->FieldByName(QStringLiteral("CodigoFPago"))->SetAsInteger(FormaPagoSerie);
    else
        copiar("CodigoFPago");
    for (const char* c : {"CodigoAgente", "CodigoResponsableCuenta", "Nombre", "RazonSocial", "Direccion",
                          "CodigoPostal", "Poblacion", "Provincia", "Pais"})
        copiar(c);
    const QVariant menor = Valor(QStringLiteral("SELECT MIN(CodigoDireccion) FROM DIRCCION WHERE CodigoCliente = ? "
                                                "AND Tipo = ?"),
                                 {cliente, QStringLiteral("Envio")});
    if (!menor.isValid() || menor.toString().trimmed().isEmpty())
        Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
    else if (menor.toString().trimmed() == QLatin1String("1"))
        AplicarDireccionEnvio(menor.toString().trimmed());
    copiar("PersonaContacto");
    const QString portes = de("TipoPortes").toString().trimmed();
    Table1->FieldByName(QStringLiteral("TipoPortes"))
        ->SetAsString(portes.isEmpty() ? ParamGeneral("TipoPortesVenta") : portes);
    if (portes == QLatin1String("En Factura"))
        Table1->FieldByName(QStringLiteral("ImportePortes"))->SetAsFloat(NumeroFila(de("ImportePortesPorDefecto")));
    copiar("Incoterms");
    copiar("Reexpedidor");
    if (MDAlmacen) {
        Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))
            ->SetAsFloat(MDAlmacen->PorcentajeIVAPortes(cliente, ModalidadIVASerie));
        Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))
            ->SetAsFloat(MDAlmacen->PorcentajeRgoPortes(cliente, ModalidadIVASerie));
    }
    const int moneda = static_cast<int>(NumeroFila(de("CodigoMoneda")));
    Table1->FieldByName(QStringLiteral("CodigoMoneda"))->SetAsInteger(moneda);
    const QVariant cambio = Valor(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {moneda});
    Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio.isValid() ? NumeroFila(cambio) : 1.0);
}

void TfOCLIOFER::CargarDireccionesEnvio()
{
    // Before the creation has opened the tables there is no list to fill.
    if (!fTablasAbiertas || !Table1->Active())
        return;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    if (!Direccion->Active())
        Direccion->Open();
    Direccion->SetRange({cliente, QStringLiteral("Envio")}, {cliente, QStringLiteral("Envio")});
    EditCodigoDireccion->RefrescarLista();
}

void TfOCLIOFER::AplicarDireccionEnvio(const QString& CodigoDireccion)
{
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QVariantList d = Fila(QStringLiteral("SELECT Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, "
                                               "Provincia, Pais FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = ? "
                                               "AND CodigoDireccion = ?"),
                                {cliente, QStringLiteral("Envio"), CodigoDireccion}, 7);
    if (d.isEmpty())
        return;
    if (!EditandoCabecera()) {
        try {
            Table1->Edit();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡El registro esta siendo utilizado por otro usuario!"));
            return;
        }
    }
    Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->SetAsString(CodigoDireccion);
    int i = 0;
    for (const char* c : {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais"})
        Table1->FieldByName(QLatin1String(c))->SetAsString(d.at(i++).toString().trimmed());
}

void TfOCLIOFER::BuscarDatosDBEdit(QObject* Sender)
{
    Proteger([this, Sender] {
        if (Sender != EditCodigoCliente && Sender != EditCodigoDireccion && Sender != EditPersonaContacto)
            return;
        if (!EditandoCabecera())
            Table1->Edit();
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        if (Sender == EditCodigoCliente) {
            const std::optional<QStringList> r =
                ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 0, QString(), QString());
            if (r && !r->isEmpty())
                Table1->FieldByName(QStringLiteral("CodigoCliente"))->SetAsString(r->first());
        } else if (Sender == EditCodigoDireccion) {
            // The customer code is a number: the condition carries no text.
            const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(
                QStringLiteral("DIRCCION"), 0, QStringLiteral("(CodigoCliente = %1) AND (Tipo = 'Envio')").arg(cliente),
                QString());
            if (r && r->size() >= 3)
                AplicarDireccionEnvio(r->at(2));
        } else {
            const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(
                QStringLiteral("CONTACTO"), 0,
                QStringLiteral("(CodigoTabla = '%1') AND (NombreTabla = 'CLIENTE')").arg(cliente), QString());
            if (r && r->size() >= 3) {
                const QVariant nombre =
                    Valor(QStringLiteral("SELECT Nombre FROM CONTACTO WHERE NombreTabla = ? AND CodigoTabla = ? "
                                         "AND CodigoContacto = ?"),
                          {r->at(0), r->at(1), r->at(2)});
                Table1->FieldByName(QStringLiteral("PersonaContacto"))->SetAsString(nombre.toString().trimmed());
            }
        }
    });
}

// ------------------------------------------------------------ dates, currency, discounts

void TfOCLIOFER::EditFechaOfertaExit(QObject*)
{
    if (!EditandoCabecera())
        return;
    Proteger([this] {
        EditFechaOferta->UpdateRecord();
        TField* oferta = Table1->FieldByName(QStringLiteral("FechaOferta"));
        if (oferta->IsNull())
            oferta->SetAsDateTime(TModuloDatosModulo::Hoy());
        TField* solicitud = Table1->FieldByName(QStringLiteral("FechaSolicitud"));
        if (solicitud->IsNull())
            solicitud->SetAsDateTime(TModuloDatosModulo::Hoy());
        const QDate f = oferta->AsDateTime().date();
        Table1->FieldByName(QStringLiteral("FechaValidez"))
            ->SetAsDateTime(QDateTime(f.addDays(f.daysInMonth()), QTime(0, 0)));
    });
}

void TfOCLIOFER::EditCodigoMonedaClick(QObject*)
{
    Proteger([this] {
        if (!EditandoCabecera())
            return;
        const QVariant cambio = Valor(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                      {Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()});
        Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio.isValid() ? NumeroFila(cambio) : 1.0);
        if (Table1->State() == TDataSetState::dsEdit)
            GrabarDatos(Table1);
    });
}

void TfOCLIOFER::EditDescuentosExit(QObject*)
{
    // An offer at rest being edited is stored at once, so the totals follow.
    if (Table1->State() != TDataSetState::dsEdit || ActiveControl() == pbCancelar)
        return;
    Proteger([this] { GrabarDatos(Table1); });
}

void TfOCLIOFER::TitulosMoneda()
{
    const int moneda = Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger() : 0;
    const QString abreviatura =
        moneda ? Valor(QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"), {moneda}).toString().trimmed()
               : QString();
    if (abreviatura == fAbreviaturaMoneda && !Rejilla->Columns().isEmpty())
        return;
    fAbreviaturaMoneda = abreviatura;
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas) {
        if (c.FieldName == QLatin1String("Precio") || c.FieldName == QLatin1String("Importe"))
            c.Title = abreviatura.isEmpty() ? c.FieldName : c.FieldName + QStringLiteral(" (") + abreviatura + u')';
    }
    Rejilla->SetColumns(columnas);
}

// ------------------------------------------------------------ freight, weight, totals

void TfOCLIOFER::CalculoPortes()
{
    const int numero = NumeroOfertaActual();
    if (numero == 0)
        return;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QString actual = Table1->FieldByName(QStringLiteral("TipoPortes"))->AsString().trimmed();
    const double importe = Table1->FieldByName(QStringLiteral("ImportePortes"))->AsFloat();
    QString base;
    double umbral = 0;
    const QVariantList c =
        Fila(QStringLiteral("SELECT TipoPortes, PortesPagadosDesde FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2);
    if (!c.isEmpty() && !c.at(0).toString().trimmed().isEmpty()) {
        base = c.at(0).toString().trimmed();
        umbral = NumeroFila(c.at(1));
    } else {
        base = ParamGeneral("TipoPortesVenta");
        umbral = ParamGeneral("PortesPagadosDesdeVenta").toDouble();
    }
    QString tipo = base;
    double nuevo = importe;
    if (base == QLatin1String("Pagados") || (umbral > 0 && TotalesOferta.BaseImponible >= umbral)) {
        tipo = QStringLiteral("Pagados");
        nuevo = 0;
    }
    TipoPortesCalculado = tipo;
    if (tipo == actual)
        return;
    if (fw::ventas::GrabarPortes(MDOfertas ? MDOfertas->Conexion() : nullptr, QStringLiteral("OFERTA"),
                                 QStringLiteral("NumeroOferta"), numero, tipo, nuevo))
        RefrescarCabecera();
}

void TfOCLIOFER::CalculoPesoNeto()
{
    const int numero = NumeroOfertaActual();
    if (numero != 0
        && fw::ventas::GrabarPesoNeto(MDOfertas ? MDOfertas->Conexion() : nullptr, QStringLiteral("OFERTA"),
                                      QStringLiteral("NumeroOferta"), numero, TotalesOferta.TotalPesoNeto))
        RefrescarCabecera();
}

void TfOCLIOFER::Table1CalcFields(QObject*)
{
    const int numero = NumeroOfertaActual();
    const auto poner = [this](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    };
    if (Table1->FieldByName(QStringLiteral("EstadoGlobal"))->AsString().trimmed() == QLatin1String("Sustituida"))
        poner("NumeroOfertaSustituta",
              static_cast<int>(NumeroFila(Valor(QStringLiteral("SELECT NumeroOferta FROM OFERTA "
                                                               "WHERE NumeroOfertaOrigen = ? ORDER BY NumeroOferta "
                                                               "LIMIT 1"),
                                                {numero}))));
    else
        poner("NumeroOfertaSustituta", 0);
    if ((pbGrid_Zoom && pbGrid_Zoom->isChecked()) || !MDOfertas || numero == 0)
        return;
    poner("DescripcionFPago", Valor(QStringLiteral("SELECT Descripcion FROM FPAGO WHERE Codigo = ?"),
                                    {Table1->FieldByName(QStringLiteral("CodigoFPago"))->AsInteger()})
                                  .toString());
    TTotalesOferta t;
    MDOfertas->CalculaTotalesOferta(numero, t);
    TotalesOferta = t;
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
    if (margen.isEmpty()) {
        poner("DescripcionMargen", QString());
        poner("ImporteMargenes", 0.0);
        return;
    }
    poner("DescripcionMargen",
          Valor(QStringLiteral("SELECT Descripcion FROM MARGEN WHERE CodigoMargen = ?"), {margen}).toString());
    poner("ImporteMargenes", NumeroFila(Valor(QStringLiteral("SELECT SUM(Resultado) FROM MARGNAUX "
                                                             "WHERE NumeroDocumento = ?"),
                                              {QString::number(numero)})));
}
