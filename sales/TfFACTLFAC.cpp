// The invoice listing: its window, the presets of its callers, the checks,
// the selection of the invoices and the run that fills the print engine's
// tables.
#include "sales/TfFACTLFAC.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTLFAC_Datos.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <utility>

// The presets live in one object shared by the whole program, built at the first call. Callers
// write it before the listing opens and the window reads it while opening, so whatever stays here
// is seen by the next opening. That is why InicializarFiltros is run both before a preselection
// and after a close.
TFiltrosListadoFacturas& FiltrosListadoFacturas()
{
    static TFiltrosListadoFacturas f;
    return f;
}

namespace tfFactLfac {

// The word serves twice, as the document type given to the base listing and as one of the two
// types whose templates are loaded, so changing it affects both.
const QString kTipoFacturaListado = QStringLiteral("Factura");
const QString kTipoFacturaEMailListado = QStringLiteral("Factura E-Mail");
// This is the choice offered in NumeroCopias and also the word ValidarCopias is told to accept;
// sharing the constant keeps the two alike.
const QString kPorClienteFactura = QStringLiteral("Por Cliente");
// The limit on the values bound in one IN list, used for the typed invoices and for their
// customers alike.
constexpr int kFacturasPorSentencia = 512;

// Splits a long list of values over several statements: 1300 values give calls with 512, 512 and
// 276. An empty list makes no call, so no statement with an empty IN list is sent. A statement
// sorts just its own block, so a caller that needs one overall order must pass the values already
// sorted, as FacturasSeleccionadas does.
void PorBloques(const QVariantList& Valores,
                const std::function<void(const QString& Lista, const QVariantList& Valores)>& Leer)
{
    for (qsizetype i = 0; i < Valores.size(); i += kFacturasPorSentencia) {
        QVariantList bloque = Valores.mid(i, kFacturasPorSentencia);
        const QString lista = fw::db::ListaValores(bloque);
        Leer(lista, bloque);
    }
}

// Builds and runs one SELECT and keeps its rows by column name. Campos and Resto go into the
// statement as text, so they must be SQL written in the program; whatever the user types belongs
// in Valores, which is bound to the question marks in their order.
QList<TFilaListado> LeerFilas(const QStringList& Campos, const QString& Resto, const QVariantList& Valores)
{
    QList<TFilaListado> r;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    // Without a connection the result is an empty list, the same answer as a query that finds
    // nothing, so callers cannot tell the two apart.
    if (!c)
        return r;
    // The name a value is stored under is the last word of the column, without its table:
    // "A.Codigo" is kept as "Codigo", and "SUM(x) AS Total" as "Total". An expression therefore
    // needs an alias to be found again.
    QStringList nombres;
    for (const QString& campo : Campos)
        nombres << campo.section(u' ', -1).section(u'.', -1);
    const int n = int(Campos.size());
    // The names and the values of a row are matched by position, so n has to be the number of
    // columns selected. When the reading fails halfway the rows already taken are dropped, which
    // keeps a partial result from passing for a complete one.
    if (!c->ReadRows(QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + u' ' + Resto, Valores, n,
                     [&](const QVariant* v) {
                         TFilaListado f;
                         for (int i = 0; i < n; ++i)
                             f.Poner(nombres.at(i), v[i]);
                         r << f;
                     }))
        r.clear();
    return r;
}

// Takes one named setting out of the customer's Instrucciones text. The row must have been read
// with that column. A setting that leaves valor untouched comes back as an empty text, which
// AceptaTipoEmision counts as a normal paper customer.
QString Instruccion(const TFilaListado& Cliente, const char* Nombre)
{
    QString valor;
    ValorParametro(QLatin1String(Nombre), Cliente.Texto(QStringLiteral("Instrucciones")), valor);
    return valor.trimmed();
}

// The columns of FACTURA the listing reads.
const QStringList& CamposFactura()
{
    // Built once and kept. The names are plain columns, so LeerFilas stores them unchanged and the
    // rest of the listing asks for them by these same words: CodigoCliente to find the customer,
    // Cambio to convert amounts. A column needed from the invoice row has to be added here first.
    static const QStringList c = [] {
        QStringList r;
        for (const char* n :
             {"NumeroFactura", "Fecha", "CodigoCliente", "CodigoAgente", "CodigoFPago", "CodigoMoneda", "Cambio",
              "Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais", "CIF",
              "CodigoEntidad", "CodigoSucursal", "DigitosControl", "NumeroCuenta", "CodigoIBAN", "CodigoSWIFT",
              "ImporteBruto", "DtoPPago", "ImporteDtoPPago", "RgoFinanciacion", "ImporteRgoFinanciacion",
              "DtoComercial", "ImporteDtoComercial", "DtoEspecial", "ImporteDtoEspecial", "ImporteEmbalaje",
              "ImportePortes", "Seguros", "Fletes", "ImporteAnticipo", "BaseImponible1", "BaseImponible2",
              "BaseImponible3", "PorcentajeIVA1", "PorcentajeIVA2", "PorcentajeIVA3", "ImporteIVA1", "ImporteIVA2",
              "ImporteIVA3", "PorcentajeRgo1", "PorcentajeRgo2", "PorcentajeRgo3", "ImporteRgo1", "ImporteRgo2",
              "ImporteRgo3", "TotalFactura", "EmpresaContable", "PorcentajeRetencionIRPF", "ImporteRetencionIRPF",
              "CodigoResponsableCuenta", "NumeroFacturaRectificada"})
            r << QLatin1String(n);
        return r;
    }();
    return c;
}

} // namespace tfFactLfac

using namespace tfFactLfac;

// ------------------------------------------------------------ presets

void TfFACTLFAC::InicializarFiltros()
{
    // The default dates cover the whole current year, from 1 January to 31 December, taken from
    // the clock at the moment of the reset.
    const int anio = QDate::currentDate().year();
    TFiltrosListadoFacturas& f = FiltrosListadoFacturas();
    // Assigning a new object clears the fields not set below too, such as the template, the
    // document type and the options, so nothing of an earlier caller survives.
    f = TFiltrosListadoFacturas();
    f.FiltroDesdeFactura = 0;
    f.FiltroHastaFactura = 999999999;
    f.FiltroDesdeCliente = 0;
    f.FiltroHastaCliente = 999999999;
    f.FiltroDesdeFecha = QDate(anio, 1, 1);
    f.FiltroHastaFecha = QDate(anio, 12, 31);
    // Direct printing is a switch outside the filters, so it has to be turned off here separately;
    // otherwise it would still be on at the next opening.
    ImpresionDirecta() = false;
}

// Gives other modules two functions to drive the listing without knowing its window: one leaves
// the presets for the next opening, the other runs the whole listing into a PDF file and says
// whether it produced something.
TListadoFacturasEnlace TfFACTLFAC::Enlace()
{
    TListadoFacturasEnlace enlace;
    enlace.Preseleccionar = [](const TPreseleccionFacturas& P) {
        // The reset comes first so that what the caller does not give keeps its default. An
        // invalid date, for instance, leaves the limit of the current year in place.
        InicializarFiltros();
        TFiltrosListadoFacturas& f = FiltrosListadoFacturas();
        f.FiltroDesdeFactura = P.DesdeFactura;
        f.FiltroHastaFactura = P.HastaFactura;
        f.FiltroDesdeCliente = P.DesdeCliente;
        f.FiltroHastaCliente = P.HastaCliente;
        if (P.DesdeFecha.isValid())
            f.FiltroDesdeFecha = P.DesdeFecha;
        if (P.HastaFecha.isValid())
            f.FiltroHastaFecha = P.HastaFecha;
        f.FiltroCodigoImpreso = P.CodigoImpreso;
        f.FiltroTipoDocumento = P.TipoDocumento;
        f.OpcionesListado = P.OpcionesListado;
    };
    // The lambda keeps its own copy of the first function, because enlace is a local that is
    // returned and a reference to it would not outlive this call.
    enlace.DibujarPDF = [preseleccionar = enlace.Preseleccionar](const TPreseleccionFacturas& P,
                                                                  const QString& ArchivoPDF) {
        // The presets must be in place before the window is created, since it reads them while
        // opening.
        preseleccionar(P);
        QWidget* form = nullptr;
        // Without the data module no window is created and form stays null, which ends in the
        // failure branch below.
        if (ModuloDatos)
            ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTLFAC"), form, QStringLiteral("fFACTLFAC"),
                                        QStringLiteral("Create"));
        auto* listado = qobject_cast<TfFACTLFAC*>(form);
        // Reached when nothing was opened or when the window is of another class; the latter is
        // closed. The presets are reset by hand here, because there is no listing whose closing
        // would do it and they would otherwise reach the next opening.
        if (!listado) {
            if (form)
                form->close();
            InicializarFiltros();
            return false;
        }
        listado->showMinimized();
        // The kinds of issue are not among the shared presets, so they are set on the open window,
        // over the defaults its constructor gave. This has to come before the listing runs, as the
        // check boxes are read during the run.
        listado->EmisionNormal->setChecked(P.EmisionNormal);
        listado->EmisionEMail->setChecked(P.EmisionEMail);
        listado->EmisionEMailGNE->setChecked(P.EmisionEMailGNE);
        listado->EmisionXMLGNE->setChecked(P.EmisionXMLGNE);
        // The "PDF:" prefix followed by the path names the output in place of a printer, and the
        // preview is turned off so that the run does not stop at it.
        listado->ImpresoraIncondicional = QStringLiteral("PDF:") + ArchivoPDF;
        listado->VisualizacionPrevia->setChecked(false);
        listado->pbListarClick(listado->pbListar);
        listado->Cerrar();
        // The result is judged by the file itself: a missing file has size 0 for QFileInfo, so a
        // file not written and an empty one both give false.
        return QFileInfo(ArchivoPDF).size() > 0;
    };
    return enlace;
}

// ------------------------------------------------------------ the window

TfFACTLFAC::TfFACTLFAC(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fFACTLFAC"), Titulo(), kTipoFacturaListado, Parent)
{
    // Each range on one row, its two ends side by side, so that the window
    // fits the height of a 1366x768 screen.
    const auto rango = [this](const char* NombreDesde, const QString& Texto, const QString& ValorDesde,
                              const char* NombreHasta, const QString& ValorHasta, int Limite) {
        // Makes the two fields of a range, names them so they can be found by object name, and
        // returns them as a pair that std::tie unpacks into the members. The row's label speaks
        // for the lower end, so just the second field gets a label of its own, "Hasta", between
        // the two.
        auto* fila = new QHBoxLayout;
        QLineEdit* extremos[2] = {};
        const std::pair<const char*, QString> datos[] = {{NombreDesde, ValorDesde}, {NombreHasta, ValorHasta}};
        for (int i = 0; i < 2; ++i) {
            extremos[i] = new QLineEdit(datos[i].second, this);
            extremos[i]->setObjectName(QLatin1String(datos[i].first));
            // Nine characters hold the largest default, 999999999, which still fits a 32-bit
            // integer; the dates are given ten.
            extremos[i]->setMaxLength(Limite);
            if (i == 1)
                fila->addWidget(new QLabel(QStringLiteral("Hasta"), this));
            fila->addWidget(extremos[i], 1);
        }
        Opciones()->addRow(Texto, fila);
        return std::pair{extremos[0], extremos[1]};
    };
    std::tie(DesdeFactura, HastaFactura) = rango("DesdeFactura", QStringLiteral("Desde Factura"), QStringLiteral("0"),
                                                 "HastaFactura", QStringLiteral("999999999"), 9);
    std::tie(DesdeCliente, HastaCliente) = rango("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"),
                                                 "HastaCliente", QStringLiteral("999999999"), 9);
    std::tie(DesdeFecha, HastaFecha) =
        rango("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), "HastaFecha", UltimoDiaAnio(), 10);
    // The upper default of 9999 for agents, like those for account managers and payment methods
    // below, leaves out higher codes until the user types a larger one; the field takes up to nine
    // characters.
    std::tie(DesdeAgente, HastaAgente) = rango("DesdeAgente", QStringLiteral("Desde Agente"), QStringLiteral("0"),
                                               "HastaAgente", QStringLiteral("9999"), 9);
    std::tie(DesdeResponsableCuenta, HastaResponsableCuenta) =
        rango("DesdeResponsableCuenta", QStringLiteral("Desde Responsable"), QStringLiteral("0"),
              "HastaResponsableCuenta", QStringLiteral("9999"), 9);
    std::tie(DesdeFPago, HastaFPago) = rango("DesdeFPago", QStringLiteral("Desde F. Pago"), QStringLiteral("0"),
                                             "HastaFPago", QStringLiteral("9999"), 9);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelListaImpresion"));
    // A fixed height keeps the list from growing with the window and taking the room of the other
    // options; a longer list scrolls inside it.
    panel->setFixedHeight(120);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    // One invoice number per line. As soon as this memo holds a line, FacturasSeleccionadas takes
    // the invoices from it and ignores all the ranges above, the dates included.
    MemoListaImpresion = new QPlainTextEdit(panel);
    MemoListaImpresion->setObjectName(QStringLiteral("MemoListaImpresion"));
    capa->addWidget(MemoListaImpresion);
    Opciones()->addRow(QStringLiteral("Lista de Impresión"), panel);

    NumeroCopias = AgregarLista("NumeroCopias", QStringLiteral("Número Copias"), {kPorClienteFactura}, true);
    // The default is written exactly as Valorar and ValorarPrecio compare it: the text "100" means
    // that the amounts are left without any percentage applied.
    PorcentajeImportes = AgregarCampo("PorcentajeImportes", QStringLiteral("% Importes"), QStringLiteral("100"), 9);
    MarcaAgua = AgregarLista("MarcaAgua", QStringLiteral("Marca de Agua"),
                             {QStringLiteral("Ninguna"), QStringLiteral("ORIGINAL"), QStringLiteral("COPIA"),
                              QStringLiteral("PROVISIONAL"), QStringLiteral("DUPLICADO")},
                             false);
    Opciones()->addRow(new QLabel(QStringLiteral("Opciones"), this));
    // The options in two columns, for the same reason as the ranges.
    auto* rejillaOpciones = new QGridLayout;
    // Counts the options placed so far and so decides the cell of the next one. The lambda
    // captures it by reference, so the order of the calls below is the order on the screen.
    int opciones = 0;
    const auto opcion = [&](const char* Nombre, const QString& Texto, bool Marcada) {
        auto* c = new QCheckBox(Texto, this);
        c->setObjectName(QLatin1String(Nombre));
        c->setChecked(Marcada);
        // The options fill the grid from left to right, two to a row: the first goes to row 0,
        // column 0, the second to row 0, column 1 and the third to row 1, column 0.
        rejillaOpciones->addWidget(c, opciones / 2, opciones % 2);
        ++opciones;
        return c;
    };
    // By default just the paper customers are listed, so an invoice of a customer set to "E-Mail"
    // stays out until the matching box is ticked.
    EmisionNormal = opcion("EmisionNormal", QStringLiteral("Emitir facturas de clientes de Papel o Normal"), true);
    EmisionEMail = opcion("EmisionEMail", QStringLiteral("Emitir facturas de clientes de E-Mail"), false);
    EmisionEMailGNE = opcion("EmisionEMailGNE", QStringLiteral("Emitir facturas de clientes de E-Mail GNE"), false);
    EmisionXMLGNE = opcion("EmisionXMLGNE", QStringLiteral("Emitir facturas de clientes de XML GNE"), false);
    EnMonedaOriginal = opcion("EnMonedaOriginal", QStringLiteral("Valoración en Moneda Original"), true);
    // Grouping by lot makes sense only where the warehouse settings keep lot numbers. The setting
    // must be exactly "SI" after trimming; another value, or none, counts as no.
    const bool lotes =
        Fila({QStringLiteral("ControlNumeroLote")}, QStringLiteral("FROM PARAALMA WHERE IdRegistro = 1"), {})
            .Texto(QStringLiteral("ControlNumeroLote"))
            .trimmed()
        == QLatin1String("SI");
    AgruparArticulosConDistintoLote = opcion("AgruparArticulosConDistintoLote",
                                             QStringLiteral("Agrupar los Números de Lote de las líneas"), lotes);
    // Without lot control the box is both unticked and disabled, so the user cannot turn the
    // grouping on.
    AgruparArticulosConDistintoLote->setEnabled(lotes);
    AgruparAlbaranEnLinea =
        opcion("AgruparAlbaranEnLinea", QStringLiteral("Agrupar cada Albarán en una sola línea"), false);
    OrdenarAlbaranesPorFecha =
        opcion("OrdenarAlbaranesPorFecha", QStringLiteral("Ordenar Albaranes por Fecha dentro de la Factura"), true);
    Opciones()->addRow(QString(), rejillaOpciones);
    // Has to stay last: the steps of opening that fill the window, such as TomarPreseleccion,
    // write to fields that must already exist.
    FormCreate();
}

// The presets serve one opening.
TfFACTLFAC::~TfFACTLFAC() = default;

// The base class decides first whether the window may close. If it refuses, the window stays open
// and the presets are left alone; they return to their defaults once the close is accepted.
void TfFACTLFAC::closeEvent(QCloseEvent* Evento)
{
    TfListadoDocumentoCompras::closeEvent(Evento);
    if (Evento->isAccepted())
        InicializarFiltros();
}

// The templates of the preset type, else of both invoice types by code;
// when the preset type has none, those of both by description.
void TfFACTLFAC::CargarPlantillas()
{
    CargarPlantillasDeDosTipos(FiltrosListadoFacturas().FiltroTipoDocumento, kTipoFacturaListado, kTipoFacturaEMailListado);
}

// The preset template chosen when given; the ranges taken while the invoice
// range is not 0 to 0 (it then returns to 0 to 0); the watermark of the
// caller's options.
void TfFACTLFAC::TomarPreseleccion()
{
    TFiltrosListadoFacturas& f = FiltrosListadoFacturas();
    // The template is chosen outside the condition below, so a caller can preset a template alone,
    // with the invoice range at 0 to 0, and leave the ranges of the window untouched.
    ElegirPlantilla(f.FiltroCodigoImpreso);
    // The range 0 to 0 marks presets already taken. After InicializarFiltros the range is 0 to
    // 999999999, so an ordinary opening comes in here as well and simply gets the default limits.
    if (f.FiltroDesdeFactura != 0 || f.FiltroHastaFactura != 0) {
        DesdeFactura->setText(QString::number(f.FiltroDesdeFactura));
        HastaFactura->setText(QString::number(f.FiltroHastaFactura));
        DesdeCliente->setText(QString::number(f.FiltroDesdeCliente));
        HastaCliente->setText(QString::number(f.FiltroHastaCliente));
        if (f.FiltroDesdeFecha.isValid())
            DesdeFecha->setText(TextoFecha(f.FiltroDesdeFecha));
        if (f.FiltroHastaFecha.isValid())
            HastaFecha->setText(TextoFecha(f.FiltroHastaFecha));
        // Marks the ranges as taken, so that a later call does not write over what the user has
        // typed since.
        f.FiltroDesdeFactura = 0;
        f.FiltroHastaFactura = 0;
    }
    // The watermark is looked for among the caller's options by name; when it is absent or blank
    // the list keeps its current choice.
    QString marca;
    ValorParametro(QStringLiteral("MarcaAgua"), f.OpcionesListado, marca);
    if (!marca.trimmed().isEmpty())
        MarcaAgua->setCurrentText(marca.trimmed());
}

// ------------------------------------------------------------ checks

bool TfFACTLFAC::ValidarListado()
{
    // Both checks are run and stored before they are combined. Written as one expression with &&,
    // a failed template check would skip the check of the selection.
    const bool plantilla = ValidarPlantilla();
    const bool seleccion = ValidarSeleccion();
    if (!EmisionNormal->isChecked() && !EmisionEMail->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe especificar algún Tipo de Emisión!"));
        return false;
    }
    return plantilla && seleccion;
}

// The groups are checked from left to right and the first that fails ends the check, so later
// groups are not looked at until the earlier ones are right. The flag true marks the limits that
// are dates. These checks matter because the selection turns the texts into numbers with
// conversions that give 0 for a text that is not a number.
bool TfFACTLFAC::ValidarSeleccion()
{
    return ValidarLimites({{DesdeFactura, "Desde Factura"},
                           {HastaFactura, "Hasta Factura"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"},
                           {DesdeAgente, "Desde Agente"},
                           {HastaAgente, "Hasta Agente"},
                           {DesdeResponsableCuenta, "Desde Responsable de Cuenta"},
                           {HastaResponsableCuenta, "Hasta Responsable de Cuenta"},
                           {DesdeFPago, "Desde Forma Pago"},
                           {HastaFPago, "Hasta Forma Pago"}})
           && ValidarLimites({{DesdeFecha, "Desde Fecha", true}, {HastaFecha, "Hasta Fecha", true}})
           && ValidarCopias(NumeroCopias, {kPorClienteFactura}, QStringLiteral("Número Copias"))
           && ValidarEntero(PorcentajeImportes->text(), QStringLiteral("PorcentajeImportes"));
}

// Decides from the customer's kind of issue whether the invoice is listed; one ticked box that
// accepts it is enough. A combined kind is accepted from either side: "Ambas" and "Papel+E-Mail"
// pass with the paper box as well as with the e-mail box. No kind at all counts as paper.
bool TfFACTLFAC::AceptaTipoEmision(const QString& Tipo) const
{
    if (EmisionNormal->isChecked()
        && (Tipo.isEmpty() || Tipo == QLatin1String("Normal") || Tipo == QLatin1String("Ambas")
            || Tipo.contains(QLatin1String("Papel"))))
        return true;
    // The kinds are compared whole here, not by a part of the text, because "E-Mail GNE" also
    // contains "E-Mail" and has its own box.
    if (EmisionEMail->isChecked()
        && (Tipo == QLatin1String("E-Mail") || Tipo == QLatin1String("Ambas") || Tipo == QLatin1String("Papel+E-Mail")
            || Tipo == QLatin1String("E-Mail Factura-e")))
        return true;
    // The two GNE kinds are looked for inside the text, so a combined kind that includes one of
    // them is accepted as well.
    if (EmisionEMailGNE->isChecked() && Tipo.contains(QLatin1String("E-Mail GNE")))
        return true;
    return EmisionXMLGNE->isChecked() && Tipo.contains(QLatin1String("XML GNE"));
}

// ------------------------------------------------------------ selection

// The invoices of the list (whole numbers, each once, bound), else of the
// ranges (a code left empty counts as 0); in the order of their numbers.
QList<TFilaListado> TfFACTLFAC::FacturasSeleccionadas() const
{
    const QStringList& campos = CamposFactura();
    const QStringList lineas = LineasMemo(MemoListaImpresion->toPlainText());
    // A non-empty list replaces the ranges altogether: an invoice named in it is taken whatever
    // its date, customer or agent.
    if (lineas.isEmpty()) {
        const auto entero = [](const QLineEdit* e) { return e->text().trimmed().toLongLong(); };
        // The order of these values is the order of the question marks in the statement below:
        // five pairs of lower and upper limit, then the dates. A condition added there needs its
        // value at the same place here.
        QVariantList valores{entero(DesdeFactura),           entero(HastaFactura), entero(DesdeCliente),
                             entero(HastaCliente),           entero(DesdeAgente),  entero(HastaAgente),
                             entero(DesdeResponsableCuenta), entero(HastaResponsableCuenta),
                             entero(DesdeFPago),             entero(HastaFPago)};
        // The statement compares the upper date with "less than", so the second value must lie
        // beyond the last day wanted; this way an invoice dated at some hour of that day is still
        // included.
        valores += DiasCompletos(DesdeFecha, HastaFecha);
        // A code that is null in the invoice counts as 0, so such invoices appear while the lower
        // limit is 0 and drop out once it is raised to 1.
        return LeerFilas(campos,
                     QStringLiteral("FROM FACTURA WHERE NumeroFactura >= ? AND NumeroFactura <= ? AND "
                                    "COALESCE(CodigoCliente, 0) >= ? AND COALESCE(CodigoCliente, 0) <= ? AND "
                                    "COALESCE(CodigoAgente, 0) >= ? AND COALESCE(CodigoAgente, 0) <= ? AND "
                                    "COALESCE(CodigoResponsableCuenta, 0) >= ? AND "
                                    "COALESCE(CodigoResponsableCuenta, 0) <= ? AND COALESCE(CodigoFPago, 0) >= ? AND "
                                    "COALESCE(CodigoFPago, 0) <= ? AND Fecha >= ? AND Fecha < ? ORDER BY NumeroFactura"),
                     valores);
    }
    QList<qlonglong> numeros;
    // Lines that are not whole numbers are passed over without a message, and a repeated number is
    // kept once: 12, 7, x, 12 gives 12 and 7, which the sort turns into 7 and 12.
    for (const QString& l : lineas) {
        bool ok = false;
        const qlonglong n = l.toLongLong(&ok);
        if (ok && !numeros.contains(n))
            numeros << n;
    }
    // Sorting before the split makes the blocks follow one another in ascending order, so the
    // results joined below are in order of number without sorting them again.
    std::sort(numeros.begin(), numeros.end());
    QVariantList valores;
    for (qlonglong n : numeros)
        valores << n;
    QList<TFilaListado> r;
    PorBloques(valores, [&](const QString& Lista, const QVariantList& Bloque) {
        r += LeerFilas(campos,
                       QStringLiteral("FROM FACTURA WHERE NumeroFactura IN (") + Lista
                           + QStringLiteral(") ORDER BY NumeroFactura"),
                       Bloque);
    });
    return r;
}

// ------------------------------------------------------------ valuation

double TfFACTLFAC::Valorar(double Importe, const TFilaListado& Factura) const
{
    // With exactly "100" the amount in original currency is returned untouched, with no
    // multiplication that could alter its last decimals. Another text is read as a whole
    // percentage: "50" gives a factor of 0.5.
    const bool cien = PorcentajeImportes->text().trimmed() == QLatin1String("100");
    const double p = cien ? 1.0 : PorcentajeImportes->text().trimmed().toInt() / 100.0;
    if (EnMonedaOriginal->isChecked())
        return cien ? Importe : Importe * p;
    // Outside the original currency the percentage is folded into the exchange rate, so the
    // conversion is made in one step: a rate of 1.2 at 50 % converts at 0.6. The data module does
    // the conversion when there is one; otherwise it is a plain product.
    const double cambio = Factura.Real(QStringLiteral("Cambio")) * p;
    return ModuloDatos ? ModuloDatos->ValorAlCambio(Importe, cambio, QString()) : Importe * cambio;
}

// Follows the same rules as Valorar for the percentage and the currency, but multiplies by the
// rate directly instead of going through the data module's conversion of amounts. Prices belong
// here and amounts there; a change to the percentage has to be made in both.
double TfFACTLFAC::ValorarPrecio(double Precio, const TFilaListado& Factura) const
{
    const bool cien = PorcentajeImportes->text().trimmed() == QLatin1String("100");
    const double p = cien ? 1.0 : PorcentajeImportes->text().trimmed().toInt() / 100.0;
    if (EnMonedaOriginal->isChecked())
        return cien ? Precio : Precio * p;
    return Precio * Factura.Real(QStringLiteral("Cambio")) * p;
}

// ------------------------------------------------------------ the run

void TfFACTLFAC::PrepararImpresion(TfVAZEROVE& Impresion)
{
    Q_UNUSED(Impresion);
    // The watermark reaches the print by way of the shared print options, not through the engine
    // received here, and "Ninguna" is passed on as text like the other choices.
    OpcionesImpreso().MarcaAguaImpreso = MarcaAgua->currentText();
}

bool TfFACTLFAC::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    // The answer depends on cancellation alone. A run ended early by an invoice that could not be
    // read still goes on to print, while a cancelled one does not, even if rows were already
    // written to the tables.
    return !ListadoCancelado();
}

void TfFACTLFAC::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // These settings are read once per run and kept in members, so the invoices of one listing are
    // all composed under the same values.
    fComposicion = TMDFacturacion::Parametro(QStringLiteral("CfgDescripcionFactura"));
    fLineasAlternativasGenerales = TMDFacturacion::Parametro(QStringLiteral("LineasAlternativasFactura"));
    fImpuestoEcologico = TMDFacturacion::Parametro(QStringLiteral("TieneImpuestoEcologico")) == QLatin1String("SI");

    TDatosSeleccion datos;
    const QList<TFilaListado> todas = FacturasSeleccionadas();
    // The customers first: they say which invoices are listed.
    {
        // Many invoices share a customer, so the codes are reduced to distinct ones before the
        // query. The set answers quickly whether a code was seen, and the list keeps the values to
        // be bound.
        QVariantList codigos;
        QSet<int> vistos;
        for (const TFilaListado& f : todas) {
            const int c = f.Entero(QStringLiteral("CodigoCliente"));
            if (!vistos.contains(c)) {
                vistos.insert(c);
                codigos << c;
            }
        }
        // The customers are stored by code, so the order in which the blocks return them does not
        // matter. Instrucciones must be among the columns, because the filter below reads the kind
        // of issue from it.
        PorBloques(codigos, [&](const QString& Lista, const QVariantList& Bloque) {
            for (const TFilaListado& c :
                 LeerFilas({QStringLiteral("Codigo"), QStringLiteral("CIF"), QStringLiteral("CopiasFactura"),
                        QStringLiteral("CodigoProveedor"), QStringLiteral("Instrucciones"), QStringLiteral("Idioma")},
                       QStringLiteral("FROM CLIENTE WHERE Codigo IN (") + Lista + u')', Bloque))
                datos.Clientes.insert(c.Entero(QStringLiteral("Codigo")), c);
        });
    }
    QList<TFilaListado> facturas;
    // A customer that was not found gives a default row here instead of an error, so the invoice
    // is still put to AceptaTipoEmision.
    for (const TFilaListado& f : todas)
        if (AceptaTipoEmision(Instruccion(datos.Clientes.value(f.Entero(QStringLiteral("CodigoCliente"))),
                                          "TipoEmisionFactura")))
            facturas << f;
    // Comes after the filter so that the related data are read for the invoices to be listed and
    // not for those left out, and before the loop, which takes them from datos.
    LeerDatosSeleccion(facturas, datos);

    QList<TValoresFactura> cabeceras;
    QList<TValoresFactura> lineas;
    for (const TFilaListado& factura : facturas) {
        // Cancellation is looked at between invoices, never inside one, so the invoices gathered
        // up to then are whole.
        if (ListadoCanceladoAhora())
            break;
        TValoresFactura cabecera;
        // An invoice whose bills cannot be read ends the run; what was
        // completed before it is printed.
        if (!CabeceraFactura(factura, datos, cabecera))
            break;
        // CabeceraFactura must have run first, since LineasFactura receives the header it filled.
        // The grouped form, with one line per delivery note, works from the invoice and the data
        // read alone.
        const QList<TValoresFactura> suyas = AgruparAlbaranEnLinea->isChecked()
                                                 ? AlbaranesEnLinea(factura, datos)
                                                 : LineasFactura(factura, cabecera, datos);
        // Header and lines are added together once both are made, so a run that stops early leaves
        // no header without its lines and no lines without their header.
        cabeceras << cabecera;
        lineas += suyas;
    }
    // The rows are gathered in memory and written at the end, headers to Temporal and lines to
    // LTemporal, each with the same list of columns that defines its table.
    EscribirFilas(*Impresion.Temporal, ColumnasCabecera(), cabeceras);
    EscribirFilas(*Impresion.LTemporal, ColumnasLineas(), lineas);
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfFACTLFAC::ColumnasCabecera()
{
    static const QList<TColumnaTemporal> c = [] {
        // Names kept alive for the columns made here.
        static QList<QByteArray> nombres;
        QList<TColumnaTemporal> r = {
            {1, "NumeroFactura", "ftInteger", 0, true},
            {2, "NumeroCopias", "ftSmallint", 0, false},
            {3, "CodigoImpreso", "ftString", 20, false},
            {4, "FechaFactura", "ftDateTime", 0, false},
            {5, "CodigoCliente", "ftInteger", 0, false},
            {6, "Nombre", "ftString", 40, false},
            {7, "RazonSocial", "ftString", 100, false},
            {8, "Direccion", "ftString", 100, false},
            {9, "CodigoPostal", "ftString", 20, false},
            {10, "Poblacion", "ftString", 40, false},
            {11, "Provincia", "ftString", 40, false},
            {12, "Pais", "ftString", 40, false},
            {13, "Membrete", "ftMemo", 10, false},
            {14, "CIF", "ftString", 30, false},
            {15, "CodigoAgente", "ftSmallint", 0, false},
            {16, "NombreAgente", "ftString", 40, false},
            {17, "Comision", "ftFloat", 0, false},
            {18, "CodigoFPago", "ftSmallint", 0, false},
            {19, "DescripcionFPago", "ftString", 40, false},
            {20, "CodigoMoneda", "ftSmallint", 0, false},
            {21, "DescripcionMoneda", "ftString", 40, false},
            {22, "AbreviaturaMoneda", "ftString", 5, false},
            {23, "Cambio", "ftFloat", 0, false},
            {24, "CodigoTransporte", "ftInteger", 0, false},
            {25, "NombreTransporte", "ftString", 40, false},
            {26, "SuPedido", "ftString", 30, false},
            {27, "CodigoProveedor", "ftString", 20, false},
            {28, "TipoEmbalaje", "ftString", 30, false},
            {29, "NumeroBultos", "ftFloat", 0, false},
            {30, "PesoNeto", "ftFloat", 0, false},
            {31, "PesoBruto", "ftFloat", 0, false},
            {32, "DtoPPago", "ftFloat", 0, false},
            {33, "ImporteDtoPPago", "ftFloat", 0, false},
            {34, "RgoFinanciacion", "ftFloat", 0, false},
            {35, "ImporteRgoFinanciacion", "ftFloat", 0, false},
            {36, "DtoComercial", "ftFloat", 0, false},
            {37, "ImporteDtoComercial", "ftFloat", 0, false},
            {38, "DtoEspecial", "ftFloat", 0, false},
            {39, "ImporteDtoEspecial", "ftFloat", 0, false},
            {40, "ImporteEmbalaje", "ftFloat", 0, false},
            {41, "TipoPortes", "ftString", 10, false},
            {42, "ImportePortes", "ftFloat", 0, false},
            {43, "Seguros", "ftFloat", 0, false},
            {44, "Fletes", "ftFloat", 0, false},
            {45, "ImporteAnticipo", "ftFloat", 0, false},
            {46, "ImporteBruto", "ftFloat", 0, false},
            {47, "BaseImponible1", "ftFloat", 0, false},
            {48, "BaseImponible2", "ftFloat", 0, false},
            {49, "BaseImponible3", "ftFloat", 0, false},
            {50, "PorcentajeIVA1", "ftString", 10, false},
            {51, "PorcentajeIVA2", "ftString", 10, false},
            {52, "PorcentajeIVA3", "ftString", 10, false},
            {53, "ImporteIVA1", "ftFloat", 0, false},
            {54, "ImporteIVA2", "ftFloat", 0, false},
            {55, "ImporteIVA3", "ftFloat", 0, false},
            {56, "PorcentajeRgo1", "ftString", 10, false},
            {57, "PorcentajeRgo2", "ftString", 10, false},
            {58, "PorcentajeRgo3", "ftString", 10, false},
            {59, "ImporteRgo1", "ftFloat", 0, false},
            {60, "ImporteRgo2", "ftFloat", 0, false},
            {61, "ImporteRgo3", "ftFloat", 0, false},
            {62, "TotalFactura", "ftFloat", 0, false},
        };
        // The sixteen due dates take two columns each, continuing the fixed numbering: the first
        // pair gets 63 and 64, the last 93 and 94, and the list goes on at 95. A change in the
        // number of pairs would shift the positions written out below.
        for (int i = 1; i <= 16; ++i) {
            nombres << QByteArray("FechaVto") + QByteArray::number(i) << QByteArray("ImporteVto") + QByteArray::number(i);
            // The column keeps a bare pointer to the characters of its name. They stay valid
            // because the byte arrays are held in a static list that is never emptied, and growing
            // that list moves the arrays but not the characters they own.
            r.append({61 + 2 * i, nombres.at(nombres.size() - 2).constData(), "ftString", 20, false});
            r.append({62 + 2 * i, nombres.last().constData(), "ftFloat", 0, false});
        }
        r += QList<TColumnaTemporal>{
            {95, "NombreEntidad", "ftString", 40, false},
            {96, "NombreSucursal", "ftString", 40, false},
            {97, "PoblacionSucursal", "ftString", 40, false},
            {98, "CodigoEntidad", "ftString", 4, false},
            {99, "CodigoSucursal", "ftString", 4, false},
            {100, "DigitosControl", "ftString", 2, false},
            {101, "NumeroCuenta", "ftString", 10, false},
            {102, "CodigoIBAN", "ftString", 40, false},
            {103, "NumeroAlbaran", "ftInteger", 0, false},
            {104, "FechaAlbaran", "ftDateTime", 0, false},
            {105, "Observaciones", "ftMemo", 10, false},
            {106, "ObservacionesAlbaran", "ftMemo", 10, false},
            {107, "ObservacionesFactura", "ftMemo", 10, false},
            {108, "Incoterms", "ftString", 40, false},
            {109, "CodigoMercancia", "ftMemo", 10, false},
            {110, "TotalFacturaMonedaBase", "ftFloat", 0, false},
            {111, "TotalCantidad", "ftFloat", 0, false},
            {112, "TotalCantidad2", "ftFloat", 0, false},
            {113, "PrimerNumeroRegistro", "ftInteger", 0, false},
            {114, "CodigoDireccionEnvio", "ftString", 10, false},
            {115, "CodigoSWIFT", "ftString", 12, false},
            {116, "TotalImpuestoEco", "ftFloat", 0, false},
            {117, "PorcentajeRetencionIRPF", "ftFloat", 0, false},
            {118, "ImporteRetencionIRPF", "ftFloat", 0, false},
            {119, "CodigoBanco", "ftSmallInt", 0, false},
            {120, "CodigoObra", "ftInteger", 0, false},
            {121, "CodigoResponsableCuenta", "ftInteger", 0, false},
            {122, "NombreResponsableCuenta", "ftString", 40, false},
            {123, "IdTicketBAI", "ftString", 39, false},
            {124, "QRTicketBAI", "ftString", 255, false},
            {125, "Vueltas", "ftFloat", 0, false},
            {126, "Efectivo", "ftFloat", 0, false},
            {127, "IdTicketBAI1", "ftString", 4, false},
            {128, "IdTicketBAI2", "ftString", 9, false},
            {129, "IdTicketBAI3", "ftString", 6, false},
            {130, "IdTicketBAI4", "ftString", 13, false},
            {131, "IdTicketBAI5", "ftString", 3, false},
            {132, "FechaOperacion", "ftDateTime", 0, false},
            {133, "NumeroFacturaRectificada", "ftString", 8000, false},
            {134, "ImporteRetencionObra", "ftFloat", 0, false},
            {135, "QRVRQ", "ftString", 255, false},
            {136, "NombreEmpresaSCRAP", "ftString", 30, false},
            {137, "NumeroRegistroSCRAP", "ftString", 30, false},
            {138, "ImporteSCRAP", "ftFloat", 0, false},
            {139, "TextoSCRAP", "ftString", 200, false},
        };
        return r;
    }();
    return c;
}

// The positions are written out by hand and run from 1 to 41 without gaps, so a new column goes at
// the end or the rest must be renumbered. NumeroFactura appears here and in the header columns,
// and so tells which invoice a line belongs to.
const QList<TColumnaTemporal>& TfFACTLFAC::ColumnasLineas()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroFactura", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "DescripcionOriginal", "ftString", 40, false},
        {6, "Descripcion", "ftMemo", 10, false},
        {7, "DescripcionAmpliada", "ftMemo", 10, false},
        {8, "NumeroPlano", "ftString", 30, false},
        {9, "Version", "ftString", 20, false},
        {10, "NumeroLote", "ftMemo", 10, false},
        {11, "Cantidad", "ftFloat", 0, false},
        {12, "Cantidad2", "ftFloat", 0, false},
        {13, "Precio", "ftFloat", 0, false},
        {14, "Dto1", "ftFloat", 0, false},
        {15, "Dto2", "ftFloat", 0, false},
        {16, "Dto3", "ftFloat", 0, false},
        {17, "Importe", "ftFloat", 0, false},
        {18, "Comision", "ftFloat", 0, false},
        {19, "ImporteComision", "ftFloat", 0, false},
        {20, "PrecioNeto", "ftFloat", 0, false},
        {21, "NumeroAlbaran", "ftInteger", 0, false},
        {22, "LineaAlbaran", "ftSmallint", 0, false},
        {23, "FechaAlbaran", "ftDateTime", 0, false},
        {24, "SuPedido", "ftString", 30, false},
        {25, "CodigoAlternativo", "ftString", 20, false},
        {26, "CodigoAlternativo2", "ftString", 20, false},
        {27, "VersionAlternativa", "ftString", 20, false},
        {28, "CodigoEAN", "ftString", 20, false},
        {29, "NumeroRegistro", "ftInteger", 0, false},
        {30, "LineaRegistro", "ftSmallint", 0, false},
        {31, "NumeroMovimiento", "ftInteger", 0, false},
        {32, "NumeroBultos", "ftFloat", 0, false},
        {33, "CodigoCliente", "ftInteger", 0, false},
        {34, "CodigoObra", "ftInteger", 0, false},
        {35, "CodigoCapitulo", "ftInteger", 0, false},
        {36, "CodigoPartida", "ftString", 20, false},
        {37, "LineaPartida", "ftInteger", 0, false},
        {38, "Unidad", "ftString", 10, false},
        {39, "NumeroRegistroWeb", "ftInteger", 0, false},
        {40, "PrecioConIVA", "ftFloat", 0, false},
        {41, "ImporteConIVA", "ftFloat", 0, false},
    };
    return c;
}

// The definition is made from the same list that RellenarCabeceras writes with, so a column added
// to the list appears in the table and in its rows alike.
QString TfFACTLFAC::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

// The lines have their own definition under the name "Tabla Temporal 1", to keep it apart from
// that of the headers.
QString TfFACTLFAC::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}
