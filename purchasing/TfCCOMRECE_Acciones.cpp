// What the user does with a receipt beyond typing it: prints its document,
// keeps the list of labels to print and prints them, lists, opens or
// generates its inspection reports, and turns it into a purchase invoice.
// Every action ends in another program opened by its class name through
// the launcher, preset on the receipt shown, and only when the user's right
// to that program's title allows it. A program this build does not hold is
// told by the launcher in its own words; the presets written for it are
// emptied again, so nothing stale waits for a later opening.
#include "purchasing/TfCCOMRECE.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMLDRE.h"
#include "purchasing/TfCCOMLETI.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <memory>
#include <stdexcept>

namespace tfCcomReceAcciones {

const QString kSoloLineaIndicada = QStringLiteral("¿Desea emitir solo las etiquetas de la línea indicada?");
const QString kSinGamaOperacion =
    QStringLiteral("¡No existe una Gama de Control asociada a la operación exterior!");
const QString kInformeNoGenerado =
    QStringLiteral("¡No se ha generado un informe de inspección!. Revise la Gama de Control asociada.");
const QString kGrabarOCancelar = QStringLiteral("¡Debe grabar o cancelar la edición antes de realizar este proceso!");
const QString kYaFacturada =
    QStringLiteral("Esta entrada ya ha sido facturada. ¿Desea imprimir la factura asociada a la primera línea?");
const QString kActualizarComoFactura = QStringLiteral("¿Está seguro de actualizar la Entrada como una Factura ahora?");

// These titles are what ProgramaAutorizado hands to the access check, so each text must match the
// title under which the user's right is kept. A title altered here asks about another right.
const QString kTituloInspecciones = QStringLiteral("Introducción de Inspecciones");
const QString kTituloListadoInspecciones = QStringLiteral("Listado de Informes de Inspección");
const QString kTituloVencimientos = QStringLiteral("Vencimientos Calculados");
const QString kTituloListadoFacturas = QStringLiteral("Listado de Facturas de Compras");

// The article range of "every article" as the label printout reads it.
const QString kHastaArticuloEtiquetas(20, u'z');
// The same bound as the list of labels has always stored it.
const QString kHastaArticuloLista(10, u'z');

// The generator sits in a function-local static, built on the first call, so it can be installed
// from start-up code whatever the order of other statics. The reference returned lets
// InstalarGeneradorInformeInspeccion assign the same object the inspection button later tests and
// calls; until then it is empty.
TfCCOMRECE::TGeneradorInformeInspeccion& GeneradorInforme()
{
    static TfCCOMRECE::TGeneradorInformeInspeccion generador;
    return generador;
}

// The launcher's own words for a class this build does not hold.
QString ProgramaNoDisponible(const QString& Clase)
{
    return QStringLiteral("¡El programa ") + Clase + QStringLiteral(" no está disponible!");
}

// The trimming matters to the callers: these texts are joined into range records, placed in
// document names such as 120/3 and used as from-and-to bounds, where trailing blanks would make a
// different key.
QString Texto(const TZRBTable* Tabla, const char* Campo)
{
    return Tabla->FieldByName(QLatin1String(Campo))->AsString().trimmed();
}

// A number of labels the user typed: a whole number, checked as every
// typed number is; the text as the list keeps it, empty when refused (an
// empty answer is a cancel and refuses without a word).
QString NumeroEtiquetas(const QString& Pregunta, const QString& Propuesta)
{
    // The same variable carries the proposal into the question and the user's answer back out, so
    // the proposal is what gets checked when the user accepts it unchanged.
    QString numero = Propuesta;
    MensajePedirDato(Pregunta, numero);
    numero = numero.trimmed();
    if (numero.isEmpty() || !ValidarEntero(numero, QStringLiteral("NumeroEtiquetas")))
        return QString();
    // The list keeps it in decimal digits, as the label printout reads it.
    bool correcto = false;
    int n = numero.toInt(&correcto);
    // A leading $ marks a hexadecimal number. "$1F" fails the decimal conversion above, then "1F"
    // read in base 16 gives 31, and the list receives "31".
    if (!correcto && numero.startsWith(u'$'))
        n = numero.mid(1).toInt(&correcto, 16);
    // A text that ValidarEntero accepted but that neither conversion can read, such as one beyond
    // the range of int, is returned as it was typed.
    return correcto ? QString::number(n) : numero;
}

} // namespace tfCcomReceAcciones

using namespace tfCcomReceAcciones;

// The generator is shared by all the receipt windows of the process, not held per window.
// Installing another replaces the earlier one, and an empty one makes the inspection button open
// existing reports without generating new ones.
void TfCCOMRECE::InstalarGeneradorInformeInspeccion(TGeneradorInformeInspeccion Generador)
{
    GeneradorInforme() = std::move(Generador);
}

// Meant to run once per window: a second call would append another separator and three more
// entries, and the action members would then point to the newer ones.
void TfCCOMRECE::CrearAccionesEtiquetas()
{
    PopupMenu1->addSeparator();
    // Builds one menu entry and stores it in the member passed by reference. The menu owns the
    // action, so the member is a plain pointer that must not be deleted or used after the menu is
    // gone.
    auto accion = [this](QAction*& Accion, const char* Nombre, const QString& Texto,
                         void (TfCCOMRECE::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        // The window is the context object, so the connection ends with it. The action is captured
        // as a local copy of the pointer and goes to the handler as its Sender; capturing the
        // reference Accion would leave the lambda tied to the parameter of a finished call.
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
        Accion = a;
    };
    accion(InicializarlaListadeEtiquetasdeRecpecin1, "InicializarlaListadeEtiquetasdeRecpecin1",
           QStringLiteral("&Inicializar la Lista de Etiquetas de Recepción"),
           &TfCCOMRECE::InicializarlaListadeEtiquetasdeRecpecin1Click);
    accion(AgregarlasEtiquetasdelaLneaalaLista1, "AgregarlasEtiquetasdelaLneaalaLista1",
           QStringLiteral("&Agregar la Línea a la Lista de Etiquetas de Recepción"),
           &TfCCOMRECE::AgregarlasEtiquetasdelaLneaalaLista1Click);
    accion(AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1, "AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1",
           QStringLiteral("Agregar &Todas las Líneas a la Lista de Etiquetas de Recepción"),
           &TfCCOMRECE::AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1Click);
}

// Without the data module the answer is no, so the actions that ask here end quietly instead of
// opening anything.
bool TfCCOMRECE::ProgramaAutorizado(const QString& Titulo) const
{
    return ModuloDatos && ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, QString());
}

// The launcher fills the pointer it is given; it starts null and stays so when there is no data
// module. A caller that goes on to use the window must test it for null, as the inspection and
// due-date steps do.
QWidget* TfCCOMRECE::AbrirPrograma(const QString& Clase, const QString& NombreForm)
{
    QWidget* form = nullptr;
    if (ModuloDatos)
        ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
    return form;
}

// ------------------------------------------------------------ the receipt's document

void TfCCOMRECE::pbImprimirClick(QObject* Sender)
{
    pbImprimir_ConDialogoClick(Sender);
}

void TfCCOMRECE::pbImprimir_ConDialogoClick(QObject*)
{
    Proteger([this] {
        if (!ProgramaAutorizado(TfCCOMLDRE::Titulo()))
            return;
        // A reference to the shared preset, not a copy: the fields are written straight where the
        // listing reads them, so they must be filled before AbrirPrograma.
        TSeleccionInicialRegistros& p = SeleccionInicialRegistros();
        p.DesdeNumeroRegistro = NumeroRegistroActual();
        // Both ends of each range take the same value, which narrows the listing to this receipt:
        // receipt 120 gives 120 to 120, with its own supplier and its own date on both ends.
        p.HastaNumeroRegistro = p.DesdeNumeroRegistro;
        p.DesdeProveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        p.HastaProveedor = p.DesdeProveedor;
        p.DesdeFecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
        p.HastaFecha = p.DesdeFecha;
        // Printed from here the listing shows its dialog.
        ImpresionDirecta() = false;
        AbrirPrograma(QStringLiteral("TfCCOMLDRE"), QStringLiteral("fCCOMLDRE"));
        // Assigning through the reference resets the shared preset itself, which is possible only
        // once AbrirPrograma has returned.
        p = TSeleccionInicialRegistros();
    });
}

// ------------------------------------------------------------ labels

void TfCCOMRECE::InicializarlaListadeEtiquetasdeRecpecin1Click(QObject*)
{
    Proteger([this] {
        // The window keeps whatever text the data module returns as its list, here and in the two
        // adding actions. The list is kept under the identification of TfCCOMLETI, so all three
        // must use that same identification to work on one list.
        if (ModuloDatos)
            ListaEtiquetasRecepcion = ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(),
                                                                          QStringLiteral("Inicializar"), QString());
    });
}

void TfCCOMRECE::AgregarlasEtiquetasdelaLneaalaLista1Click(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !Table2->Active() || Table2->IsEmpty())
            return;
        const QString registro = Texto(Table2, "NumeroRegistro");
        const QString linea = Texto(Table2, "Linea");
        const QString articulo = Texto(Table2, "CodigoArticulo");
        // The line's quantity is proposed, that is one label per unit received, whereas adding the
        // whole receipt proposes 1.
        const QString numero =
            NumeroEtiquetas(QStringLiteral("Indique el Número de Etiquetas de la línea ") + linea + u':',
                            Table2->FieldByName(QStringLiteral("Cantidad"))->AsString());
        if (numero.isEmpty())
            return;
        ListaEtiquetasRecepcion = ModuloDatos->GestionSeleccionRangos(
            TfCCOMLETI::IdentificacionRangos(), QStringLiteral("Agregar"),
            QStringList{registro, registro, linea, linea, articulo, articulo, numero}.join(u'|'));
    });
}

// Adds a single record with open ranges rather than one per line, so one number of labels is asked
// for the whole receipt. Two labels for receipt 120 give "120|120|0|9999||zzzzzzzzzz|2", where the
// empty field is the lower article bound.
void TfCCOMRECE::AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1Click(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !Table1->Active() || Table1->IsEmpty())
            return;
        const QString registro = Texto(Table1, "NumeroRegistro");
        const QString numero = NumeroEtiquetas(QStringLiteral("Introduzca el Número de Etiquetas: "), QStringLiteral("1"));
        if (numero.isEmpty())
            return;
        ListaEtiquetasRecepcion = ModuloDatos->GestionSeleccionRangos(
            TfCCOMLETI::IdentificacionRangos(), QStringLiteral("Agregar"),
            QStringList{registro, registro, QStringLiteral("0"), QStringLiteral("9999"), QString(), kHastaArticuloLista,
                        numero}
                .join(u'|'));
    });
}

void TfCCOMRECE::pbImprimir3_EtiquetasClick(QObject*)
{
    Proteger([this] {
        if (!ProgramaAutorizado(TfCCOMLETI::Titulo()))
            return;
        const QString registro = QString::number(NumeroRegistroActual());
        TSeleccionInicialEtiquetas& p = SeleccionInicialEtiquetas();
        p = {registro, registro, QStringLiteral("0"), QStringLiteral("9999"), QString(), kHastaArticuloEtiquetas};
        // Without a list, the labels of the receipt: all its lines, or the
        // line shown alone when the user says so.
        if (ListaEtiquetasRecepcion.trimmed().isEmpty() && Table2->Active() && !Table2->IsEmpty()) {
            QString respuesta;
            MensajeConfirmacion(kSoloLineaIndicada, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI")) {
                p.DesdeLinea = p.HastaLinea = Texto(Table2, "Linea");
                p.DesdeArticulo = p.HastaArticulo = Texto(Table2, "CodigoArticulo");
            }
        }
        // Handed over even when blank, so that an empty list replaces whatever an earlier opening
        // left there and the ranges above are not mixed with old records.
        SeleccionRangosEtiquetas() = ListaEtiquetasRecepcion;
        AbrirPrograma(QStringLiteral("TfCCOMLETI"), QStringLiteral("fCCOMLETI"));
        p = TSeleccionInicialEtiquetas();
    });
}

// ------------------------------------------------------------ inspection reports

void TfCCOMRECE::pbImprimir2_InspeccionesClick(QObject*)
{
    Proteger([this] {
        if (!ProgramaAutorizado(kTituloListadoInspecciones))
            return;
        // A line's document is named receipt/line, without padding. Compared as text, 120/12 falls
        // between the bounds 120/0000 and 120/9999 written below, so the preset takes in the lines
        // of receipt 120.
        const QString registro = QString::number(NumeroRegistroActual());
        // Reports, documents from and to, and the kind of document.
        ValoresInicialesPrograma(QStringLiteral("TfCALILINS")) = {
            QStringLiteral("0"), QStringLiteral("999999999"), registro + QStringLiteral("/0000"),
            registro + QStringLiteral("/9999"), QStringLiteral("Recepcion")};
        AbrirPrograma(QStringLiteral("TfCALILINS"), QStringLiteral("fCALILINS"));
        // Called for its effect of taking the preset away; the values it returns are of no use
        // here.
        TomarValoresInicialesPrograma(QStringLiteral("TfCALILINS"));
    });
}

// Opens the report that covers the receipt or the line shown, generating it when there is none.
// The report is searched for in the opened program's own table, so that a successful search also
// leaves that window standing on it. When no report results, the window just opened is closed
// again.
void TfCCOMRECE::pbAccederA_InformeInspeccionClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        if (!c || !Table1->Active() || Table1->IsEmpty())
            return;
        const int numero = NumeroRegistroActual();
        const QString registro = QString::number(numero);
        const bool hayLinea = Table2->Active() && !Table2->IsEmpty();
        const QString linea = hayLinea ? Texto(Table2, "Linea") : QString();
        const QString articulo = hayLinea ? Texto(Table2, "CodigoArticulo") : QString();

        // A subcontracted operation is inspected by its own control range.
        if (EsReferenciaOF(articulo)) {
            // The order and its sequence are taken out of the article reference. A part that is
            // not a number becomes 0 in the query.
            QString orden, secuencia;
            ParteReferencia(QStringLiteral("OF"), articulo, orden);
            ParteReferencia(QStringLiteral("SEC"), articulo, secuencia);
            const QVariant gama = compras::Primero(
                *c, QStringLiteral("SELECT CodigoGama FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                {orden.trimmed().toInt(), secuencia.trimmed().toInt()});
            // An order operation that does not exist and one with a blank control range end here
            // alike, since a missing value also reads as empty text.
            if (gama.toString().trimmed().isEmpty()) {
                MensajeAviso(kSinGamaOperacion);
                return;
            }
        }

        // One report for the whole receipt when every line receives the
        // same article; one per line otherwise.
        QStringList articulos;
        // The articles are read from the stored lines with a separate query, so the line shown in
        // Table2, on which the document name depends, does not move.
        c->ReadRows(QStringLiteral("SELECT CodigoArticulo FROM LENTRADA WHERE NumeroRegistro = ? ORDER BY Linea"),
                    {numero}, 1, [&](const QVariant* v) { articulos << v[0].toString().trimmed(); });
        // A receipt with one line also gets its report by line. Articles A and a give one report
        // for the receipt, A and B one per line, and a single A one for its line. The comparison
        // ignores case.
        bool porLinea = articulos.size() == 1;
        for (const QString& a : articulos)
            if (a.compare(articulos.first(), Qt::CaseInsensitive) != 0)
                porLinea = true;
        // A report by line needs a line to name: without one there is no document such as 120/3 to
        // search for or generate.
        if (porLinea && !hayLinea)
            return;

        if (!ProgramaAutorizado(kTituloInspecciones))
            return;
        QWidget* form = AbrirPrograma(QStringLiteral("TfCALIINSP"), QStringLiteral("fCALIINSP"));
        if (!form)
            return;
        // The table is found by its object name inside the opened window and is used only when it
        // is open on INSPECC. Anything else counts as no table, which leads to the notice and the
        // closing below.
        auto* informes = form->findChild<TZRBTable*>(QStringLiteral("Table1"));
        if (informes && (!informes->Active() || informes->TableName().compare(QLatin1String("INSPECC"),
                                                                               Qt::CaseInsensitive) != 0))
            informes = nullptr;
        int informe = 0;
        if (informes) {
            // The searches by document text need the Clave2 index. It is given up again before the
            // search by report number further down, which would otherwise compare that number with
            // document names.
            informes->SetIndexName(QStringLiteral("Clave2"));
            // The receipt's own document is tried first and the line's second: 120, then 120/3. A
            // report that exists under either name is opened, whichever kind a new one would have
            // been.
            if (informes->FindKey({registro}) || (hayLinea && informes->FindKey({registro + u'/' + linea})))
                informe = informes->FieldByName(QStringLiteral("NumeroInforme"))->AsInteger();
            // Reached only when no report was found, so pressing the button again does not
            // generate a second one. A returned 0 stands for no report.
            if (informe == 0 && GeneradorInforme())
                informe = GeneradorInforme()(porLinea ? registro + u'/' + linea : registro, QStringLiteral("Generar"));
            informes->SetIndexName(QString());
            // The table was opened before the report was generated, so it must read its rows again
            // for the search below to find the new one.
            informes->Refresh();
        }
        // The order of the test matters: without a table the number is still 0, so the null
        // pointer is not followed. The successful search is what places the opened window on the
        // report.
        if (informe == 0 || !informes->FindKey({informe})) {
            MensajeAviso(kInformeNoGenerado);
            // The data module needs no test here, because a window can only have come through it.
            ModuloDatos->CerrarForm(form, QStringLiteral("Delay=0"));
        }
    });
}

// ------------------------------------------------------------ invoicing

void TfCCOMRECE::pbImprimir4_FacturarClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        // Asked before the stored lines are queried: an edit still open is not in LENTRADA yet, so
        // the receipt would be judged and invoiced without it.
        if (EditandoCabecera() || EditandoLineas()) {
            MensajeAviso(kGrabarOCancelar);
            return;
        }
        if (!c || !Table1->Active() || Table1->IsEmpty())
            return;
        const int numero = NumeroRegistroActual();
        // A receipt without lines has nothing invoiced (nor to invoice).
        const QVariant primeraFactura = compras::Primero(
            *c, QStringLiteral("SELECT NumeroFactura FROM LENTRADA WHERE NumeroRegistro = ? ORDER BY Linea LIMIT 1"),
            {numero});
        QString factura;
        // A valid value means that the receipt has at least one line, even if that line's invoice
        // number is blank.
        if (primeraFactura.isValid() && MDCompras->EsEntradaFacturada(numero)) {
            QString respuesta;
            MensajeConfirmacion(kYaFacturada, QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
            // A blank number on the first line leaves the text empty, and control then goes on to
            // the invoicing question below instead of to the listing.
            factura = primeraFactura.toString().trimmed();
        }
        if (factura.isEmpty()) {
            QString respuesta;
            MensajeConfirmacion(kActualizarComoFactura, QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
            // An empty answer means that no invoice came out of it, so there is no number to open
            // the listing with.
            factura = FacturarEntrada(numero);
            if (factura.isEmpty())
                return;
        }
        AbrirListadoFacturas(factura);
    });
}

// The invoicing window is created by class name and called through Qt's meta-object, so this unit
// needs none of its headers. In return, the names and signatures are checked only at run time:
// FacturacionAutomatica must be invokable, take an int and return a QString. The result is the
// trimmed invoice number, or empty when nothing was invoiced.
QString TfCCOMRECE::FacturarEntrada(int NumeroRegistro)
{
    // It has to be a named variable to last until the function returns or throws; an unnamed
    // temporary would end on this same line.
    fw::ui::TCursorEspera espera;
    // The invoicing lives only for the call; a failure inside it frees it
    // too.
    std::unique_ptr<QWidget> facturacion(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfCCOMFAC3")));
    if (!facturacion) {
        MensajeAviso(ProgramaNoDisponible(QStringLiteral("TfCCOMFAC3")));
        return QString();
    }
    QString factura;
    // The direct connection runs the method within this call, so the invoice number is filled in
    // when it returns. A false result means that the call could not be made, not that the
    // invoicing found nothing to do.
    if (!QMetaObject::invokeMethod(facturacion.get(), "FacturacionAutomatica", Qt::DirectConnection,
                                   Q_RETURN_ARG(QString, factura), Q_ARG(int, NumeroRegistro)))
        throw std::runtime_error("TfCCOMFAC3 has no FacturacionAutomatica(int)");
    factura = factura.trimmed();
    if (factura.isEmpty())
        return QString();
    // Table2BeforeEdit refuses an invoiced line by the number it sees in Table2, so the rows have
    // to be read again once the invoicing has run.
    Table2->Refresh();
    // The due dates just calculated, for the user to review.
    if (ProgramaAutorizado(kTituloVencimientos)) {
        if (QWidget* vencimientos = AbrirPrograma(QStringLiteral("TfCCOMVENC"), QStringLiteral("fCCOMVENC"))) {
            // The three properties must be set before FiltrarPagos, which takes no arguments and
            // so cannot receive them itself. Qt does not complain about an undeclared property
            // name, it just adds a dynamic one, so a misspelt name here would go unnoticed, unlike
            // a missing method.
            vencimientos->setProperty("NumeroFactura", factura);
            vencimientos->setProperty("CodigoProveedor", Texto(Table1, "CodigoProveedor"));
            vencimientos->setProperty("EmpresaContable", ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0);
            if (!QMetaObject::invokeMethod(vencimientos, "FiltrarPagos", Qt::DirectConnection))
                throw std::runtime_error("TfCCOMVENC has no FiltrarPagos()");
        }
    }
    return factura;
}

// Opens the listing narrowed to one invoice: number and supplier have equal ends, while the dates
// run so wide that they do not decide the selection. The preset is a positional list, so its order
// must stay as written. Without the right to the listing nothing is shown, though an invoice just
// made stays made.
void TfCCOMRECE::AbrirListadoFacturas(const QString& NumeroFactura)
{
    if (!ProgramaAutorizado(kTituloListadoFacturas))
        return;
    const QString proveedor = Texto(Table1, "CodigoProveedor");
    // Invoices from and to, suppliers from and to, dates from and to.
    ValoresInicialesPrograma(QStringLiteral("TfCCOMLFAC")) = {
        NumeroFactura, NumeroFactura, proveedor, proveedor, QStringLiteral("01/01/1990"), QStringLiteral("31/12/9940")};
    AbrirPrograma(QStringLiteral("TfCCOMLFAC"), QStringLiteral("fCCOMLFAC"));
    TomarValoresInicialesPrograma(QStringLiteral("TfCCOMLFAC"));
}
