// The shipping labels of delivery notes.
#include "sales/TfFACTLEEN.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "warehouse/TMDAlmacen.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace tfFactLeen {

// Serves twice: the constructor hands it to the base class, and RellenarCabeceras matches it
// against DIRCCION.Tipo to find the telephone of the shipping address. Changing the text changes
// both.
const QString kTipoImpresoEnvio = QStringLiteral("Envio");

// Blank or non-numeric text, or a number too large for int, gives 0 and raises no error. The
// default upper limit of 999999999 fits in an int.
int EnteroEtiquetas(const QLineEdit* Campo)
{
    return Campo->text().trimmed().toInt();
}

// The columns a label reads of its note and, in the line modes, of its line.
const QStringList kCamposNotaEtiqueta = {QStringLiteral("A.NumeroAlbaran"),
                                         QStringLiteral("A.Fecha"),
                                         QStringLiteral("A.CodigoCliente"),
                                         QStringLiteral("A.Nombre"),
                                         QStringLiteral("A.RazonSocial"),
                                         QStringLiteral("A.Direccion"),
                                         QStringLiteral("A.CodigoPostal"),
                                         QStringLiteral("A.Poblacion"),
                                         QStringLiteral("A.Provincia"),
                                         QStringLiteral("A.Pais"),
                                         QStringLiteral("A.NumeroBultos AS ABultos"),
                                         QStringLiteral("A.PesoNeto"),
                                         QStringLiteral("A.PesoBruto"),
                                         QStringLiteral("A.TipoPortes"),
                                         QStringLiteral("A.CodigoTransporte"),
                                         QStringLiteral("A.CodigoDireccionEnvio")};
// Used in two queries: joined to the note in the line modes, and alone to fetch a note's first
// line in the others. A column added here must therefore be reachable through the alias L in both.
// The name LBultos keeps the packages of the line apart from ABultos, those of the note, when both
// come back in one row.
const QStringList kCamposLineaEtiqueta = {
    QStringLiteral("L.Linea"),         QStringLiteral("L.CodigoArticulo"),
    QStringLiteral("L.Descripcion"),   QStringLiteral("L.DescripcionAmpliada"),
    QStringLiteral("L.Cantidad"),      QStringLiteral("L.NumeroLote"),
    QStringLiteral("L.Version"),       QStringLiteral("L.NumeroRegistro"),
    QStringLiteral("L.LineaRegistro"), QStringLiteral("L.NumeroBultos AS LBultos")};

// What the labels of one run share of a customer and a carrier, read once.
struct TDatosEtiquetasRun {
    // Keyed by customer code. The result of the query is stored whatever it holds, so a code
    // without a customer is not looked up again for its next note.
    QHash<int, TFilaListado> Clientes;
    // Keyed by carrier code, filled in the same way as Clientes.
    QHash<int, TFilaListado> Transportes;
};

} // namespace tfFactLeen

using namespace tfFactLeen;

// Opens the label listing for a single note by leaving the note number as both ends of the preset
// range, which TomarPreseleccion picks up. Returns true when a form came back, which says nothing
// about whether labels were printed.
bool ListarEtiquetasEnvioDirecto(int NumeroAlbaran)
{
    // Access is checked before the preset values and the direct printing flag are touched, so a
    // refusal leaves that shared state as it was.
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfFACTLEEN::Titulo(), QString()))
        return false;
    ValoresInicialesPrograma(QStringLiteral("TfFACTLEEN")) = {QString::number(NumeroAlbaran),
                                                              QString::number(NumeroAlbaran)};
    // The flag and the preset values must be in place before LlamarPrograma, because the form is
    // created inside that call.
    ImpresionDirecta() = true;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTLEEN"), form, QStringLiteral("fFACTLEEN"),
                                QStringLiteral("Create"));
    // A listing that did not open leaves nothing behind for the next one.
    ValoresInicialesPrograma(QStringLiteral("TfFACTLEEN")).clear();
    // With a form open the flag stays set on return; it is withdrawn here just when nothing
    // opened, so that the next listing does not inherit it.
    if (!form)
        ImpresionDirecta() = false;
    return form != nullptr;
}

TfFACTLEEN::TfFACTLEEN(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fFACTLEEN"), Titulo(), kTipoImpresoEnvio, Parent)
{
    DesdeAlbaran = AgregarCampo("DesdeAlbaran", QStringLiteral("Desde Albarán"), QStringLiteral("0"), 9);
    HastaAlbaran = AgregarCampo("HastaAlbaran", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeCliente = AgregarCampo("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"), 9);
    HastaCliente = AgregarCampo("HastaCliente", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);

    auto* grupo = new QGroupBox(QStringLiteral("Cantidad de Etiquetas"), this);
    auto* disposicion = new QHBoxLayout(grupo);
    auto* botones = new QButtonGroup(grupo);
    // Builds one choice of the group. Switching emits toggled twice, once for the button going off
    // and once for the one going on; the test on Marcado makes the handler run once per switch.
    const auto radio = [&](const char* Nombre, const QString& Texto) {
        auto* r = new QRadioButton(Texto, grupo);
        r->setObjectName(QLatin1String(Nombre));
        botones->addButton(r);
        disposicion->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool Marcado) {
            if (Marcado)
                PorBultosAlbaranClick(r);
        });
        return r;
    };
    PorBultosAlbaran = radio("PorBultosAlbaran", QStringLiteral("Por Bultos Albarán"));
    PorBultosLinea = radio("PorBultosLinea", QStringLiteral("Por Bultos Línea"));
    PorCantidad = radio("PorCantidad", QStringLiteral("Por Cantidad"));
    PorCantidadFija = radio("PorCantidadFija", QStringLiteral("Por Cantidad Fija"));
    CantidadEtiquetas = new QLineEdit(QStringLiteral("1"), grupo);
    CantidadEtiquetas->setObjectName(QStringLiteral("CantidadEtiquetas"));
    CantidadEtiquetas->setMaximumWidth(60);
    disposicion->addWidget(CantidadEtiquetas);
    Opciones()->addRow(grupo);
    // Checked after the four buttons and CantidadEtiquetas exist, because the signal runs
    // PorBultosAlbaranClick at once and that reads PorCantidadFija and CantidadEtiquetas. Moving
    // it up would use pointers not yet assigned.
    PorBultosAlbaran->setChecked(true);
    PorBultosAlbaranClick(PorBultosAlbaran);
    // Comes last so that the base class finds the fields and the default choice already in place.
    FormCreate();
}

// Ignores its argument and looks at the state of PorCantidadFija, so it can be called for any of
// the buttons, and repeated calls do no harm. The number box is open for typing just in the fixed
// quantity mode; its text is kept while disabled.
void TfFACTLEEN::PorBultosAlbaranClick(QObject*)
{
    const bool fija = PorCantidadFija->isChecked();
    CantidadEtiquetas->setEnabled(fija);
    CantidadEtiquetas->setBackgroundRole(fija ? QPalette::Base : QPalette::Button);
}

// Rounds a quantity to a whole number of labels, with exact halves going to the even neighbour:
// 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. The result may be zero or negative; the callers decide
// on a minimum.
int TfFACTLEEN::NumeroEtiquetas(double Valor)
{
    // Infinity and NaN have no integer value, and converting them to int would be undefined.
    if (!std::isfinite(Valor))
        return 0;
    // Because floor goes downwards, the remainder lies between 0 and 1 for negative values too:
    // -2.5 splits into -3 and 0.5, and since -3 is odd the result is -2.
    const double entero = std::floor(Valor);
    const double resto = Valor - entero;
    double r = entero;
    if (resto > 0.5 || (resto == 0.5 && std::fmod(entero, 2.0) != 0.0))
        r = entero + 1;
    // Limited to a thousand million either way before the cast, since converting a double outside
    // the range of int is undefined.
    return r > 1e9 ? 1000000000 : r < -1e9 ? -1000000000 : static_cast<int>(r);
}

// The notes preset are shown; the dates widen to theirs, so that a note of
// another year is found too.
void TfFACTLEEN::TomarPreseleccion()
{
    const QStringList p = TomarValoresInicialesPrograma(QStringLiteral("TfFACTLEEN"));
    // Missing entries read as empty text and so as 0. When both ends are 0 there is no preset, and
    // the limits and dates keep their defaults.
    const int desde = p.value(0).trimmed().toInt();
    const int hasta = p.value(1).trimmed().toInt();
    if (desde == 0 && hasta == 0)
        return;
    DesdeAlbaran->setText(QString::number(desde));
    HastaAlbaran->setText(QString::number(hasta));
    // An aggregate without matching notes still returns a row, with both dates null. The isValid
    // tests below then leave the date fields alone.
    const TFilaListado fechas =
        Fila({QStringLiteral("MIN(Fecha) AS Primera"), QStringLiteral("MAX(Fecha) AS Ultima")},
             QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ?"), {desde, hasta});
    QDate desdeFecha, hastaFecha;
    fw::LeerFechaRegional(DesdeFecha->text(), desdeFecha);
    fw::LeerFechaRegional(HastaFecha->text(), hastaFecha);
    const QDateTime primera = fechas.Fecha(QStringLiteral("Primera"));
    const QDateTime ultima = fechas.Fecha(QStringLiteral("Ultima"));
    // Each end moves outwards only. With the current year as the range and a note from last
    // December, the first date moves back to that note and the last date stays.
    if (primera.isValid() && primera.date() < desdeFecha)
        DesdeFecha->setText(TextoFecha(primera.date()));
    if (ultima.isValid() && ultima.date() > hastaFecha)
        HastaFecha->setText(TextoFecha(ultima.date()));
}

bool TfFACTLEEN::ValidarSeleccion()
{
    // The number of labels is validated in every mode, even while its box is disabled. The
    // trailing true marks the two date fields.
    return ValidarLimites({{DesdeAlbaran, "Desde Albaran"},
                           {HastaAlbaran, "Hasta Albaran"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"},
                           {CantidadEtiquetas, "Cantidad de Etiquetas"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

// ------------------------------------------------------------ the table

const QList<TColumnaTemporal>& TfFACTLEEN::ColumnasEtiqueta()
{
    // Built on the first call and kept, so the returned reference stays valid. The names must
    // match those RellenarCabeceras passes to poner, and NumeroEtiqueta, the one column flagged
    // true, receives a number that does not repeat within a run.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroEtiqueta", "ftInteger", 0, true},
        {2, "CodigoImpreso", "ftString", 20, false},
        {3, "EstacionDestino", "ftString", 40, false},
        {4, "Consignatario", "ftString", 40, false},
        {5, "RazonSocial", "ftString", 100, false},
        {6, "Direccion", "ftString", 100, false},
        {7, "CodigoPostal", "ftString", 20, false},
        {8, "Poblacion", "ftString", 40, false},
        {9, "Provincia", "ftString", 40, false},
        {10, "Pais", "ftString", 40, false},
        {11, "Membrete", "ftMemo", 10, false},
        {12, "CodigoArticulo", "ftString", 30, false},
        {13, "CodigoAlternativo", "ftString", 30, false},
        {14, "Descripcion", "ftMemo", 10, false},
        {15, "Cantidad", "ftFloat", 0, false},
        {16, "NumeroPlano", "ftString", 30, false},
        {17, "Version", "ftString", 6, false},
        {18, "NumeroLote", "ftString", 20, false},
        {19, "ContadorBultos", "ftFloat", 0, false},
        {20, "NumeroBultos", "ftFloat", 0, false},
        {21, "PesoNeto", "ftFloat", 0, false},
        {22, "PesoBruto", "ftFloat", 0, false},
        {23, "TipoPortes", "ftString", 10, false},
        {24, "NumeroAlbaran", "ftInteger", 0, false},
        {25, "LineaAlbaran", "ftSmallint", 0, false},
        {26, "FechaAlbaran", "ftDateTime", 0, false},
        {27, "CodigoCliente", "ftInteger", 0, false},
        {28, "CodigoTransporte", "ftFloat", 0, false},
        {29, "NombreTransporte", "ftString", 40, false},
        {30, "SuPedido", "ftString", 30, false},
        {31, "SuLineaPedido", "ftString", 20, false},
        {32, "FechaPedido", "ftDateTime", 0, false},
        {33, "NumeroOrden", "ftInteger", 0, false},
        {34, "CodigoProveedor", "ftString", 20, false},
        {35, "NumeroRegistro", "ftInteger", 0, false},
        {36, "LineaRegistro", "ftSmallint", 0, false},
        {37, "CodigoEAN", "ftString", 20, false},
        {38, "Telefono", "ftString", 40, false},
    };
    return c;
}

QString TfFACTLEEN::DefinicionCabecera() const
{
    // The definition comes from the same list as the table's columns, so a column added there
    // appears here too.
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasEtiqueta());
}

// ------------------------------------------------------------ filling

bool TfFACTLEEN::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // The result of the base class is not used: the return value depends on cancellation alone.
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    return !ListadoCancelado();
}

// Turns the selected notes into label rows: one query gives a row per note or per line, the chosen
// mode turns each row into a number of copies n, the related data is looked up once per row, and n
// records are then appended to the temporary table.
void TfFACTLEEN::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // These two modes count per line, so the query returns one row per line. The inner join means
    // that a note without lines gets no labels in them, whereas the other two modes still print
    // it.
    const bool porLinea = PorBultosLinea->isChecked() || PorCantidad->isChecked();
    QStringList campos = kCamposNotaEtiqueta;
    QString resto = QStringLiteral("FROM ALBARAN A");
    if (porLinea) {
        campos += kCamposLineaEtiqueta;
        resto += QStringLiteral(" JOIN LALBARAN L ON A.NumeroAlbaran = L.NumeroAlbaran");
    }
    resto += QStringLiteral(" WHERE A.NumeroAlbaran >= ? AND A.NumeroAlbaran <= ? AND A.CodigoCliente >= ? "
                            "AND A.CodigoCliente <= ? AND A.Fecha >= ? AND A.Fecha < ? ORDER BY A.NumeroAlbaran");
    if (porLinea)
        resto += QStringLiteral(", L.Linea");
    // The order must follow the question marks of the query. The two dates are appended last, and
    // the upper one is exclusive (Fecha < ?), so it has to lie beyond the last day for notes of
    // that day to be included.
    QVariantList valores{EnteroEtiquetas(DesdeAlbaran), EnteroEtiquetas(HastaAlbaran), EnteroEtiquetas(DesdeCliente),
                         EnteroEtiquetas(HastaCliente)};
    valores += DiasCompletos(DesdeFecha, HastaFecha);
    const QList<TFilaListado> filas = Filas(campos, resto, valores);

    const QString plantilla = PlantillaElegida();
    // Zero, blank or negative text still yields one label per note.
    const int fija = std::max(1, EnteroEtiquetas(CantidadEtiquetas));
    TDatosEtiquetasRun datos;
    TZRBTable& t = *Impresion.Temporal;
    // Runs on through the whole listing, while ContadorBultos starts again for each row: notes of
    // 2 and 3 packages give label numbers 1 to 5 with counters 1, 2, 1, 2, 3.
    int numeroEtiqueta = 1;
    for (const TFilaListado& fila : filas) {
        if (ListadoCanceladoAhora())
            break;
        int n = 1;
        // By packages of the note or by quantity there is at least one label, so a quantity of 0.3
        // rounds to 0 and prints one. By packages of the line there is no minimum: a line with 0
        // packages is skipped.
        if (PorBultosAlbaran->isChecked())
            n = std::max(1, NumeroEtiquetas(fila.Real(QStringLiteral("ABultos"))));
        else if (PorBultosLinea->isChecked())
            n = NumeroEtiquetas(fila.Real(QStringLiteral("LBultos")));
        else if (PorCantidad->isChecked())
            n = std::max(1, NumeroEtiquetas(fila.Real(QStringLiteral("Cantidad"))));
        else
            n = fija;
        if (n <= 0)
            continue;

        const int cliente = fila.Entero(QStringLiteral("CodigoCliente"));
        if (!datos.Clientes.contains(cliente))
            datos.Clientes.insert(cliente, Fila({QStringLiteral("Telefono"), QStringLiteral("CodigoProveedor")},
                                                QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente}));
        // The reference stays valid through this pass of the loop because the insertion into
        // Clientes comes before it. Inserting later in the body could move the entries and leave
        // it dangling.
        const TFilaListado& datosCliente = datos.Clientes[cliente];
        const int transporte = fila.Entero(QStringLiteral("CodigoTransporte"));
        if (!datos.Transportes.contains(transporte))
            datos.Transportes.insert(transporte, Fila({QStringLiteral("Nombre"), QStringLiteral("Instrucciones")},
                                                      QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"), {transporte}));
        const TFilaListado& datosTransporte = datos.Transportes[transporte];
        QString impreso;
        // A carrier can name its own label template in its instructions; the one chosen on the
        // form is used when that is blank. The choice is made per row, so one run can mix
        // templates.
        ValorParametro(QStringLiteral("ImpresoEtiquetaEnvio"), datosTransporte.Texto(QStringLiteral("Instrucciones")),
                       impreso);
        if (impreso.trimmed().isEmpty())
            impreso = plantilla;
        // The telephone of the note's shipping address takes precedence, with the customer's own
        // as fallback. It is asked for on each row because the address belongs to the note, not
        // just to the customer.
        QString telefono =
            Fila({QStringLiteral("Telefono")},
                 QStringLiteral("FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = ? AND CodigoDireccion = ?"),
                 {cliente, kTipoImpresoEnvio, fila.Texto(QStringLiteral("CodigoDireccionEnvio"))})
                .Texto(QStringLiteral("Telefono"));
        if (telefono.trimmed().isEmpty())
            telefono = datosCliente.Texto(QStringLiteral("Telefono"));

        // The article and order data: the row's line, or the note's first.
        TFilaListado linea = fila;
        // In the line modes the row already carries its line columns. Otherwise the line with the
        // lowest number stands for the note and supplies the article, description and order.
        if (!porLinea)
            linea = Fila(kCamposLineaEtiqueta,
                         QStringLiteral("FROM LALBARAN L WHERE L.NumeroAlbaran = ? ORDER BY L.Linea LIMIT 1"),
                         {fila.Entero(QStringLiteral("NumeroAlbaran"))});
        // False when counting by the note's packages, where a label stands for the note as a
        // whole: quantity, lot, version, line numbers and EAN are then not written. The fixed
        // quantity mode does write them, from the first line.
        const bool datosLinea = !PorBultosAlbaran->isChecked();
        const QString articulo = linea.Texto(QStringLiteral("CodigoArticulo"));
        const TFilaListado pedido = Fila({QStringLiteral("SuPedido"), QStringLiteral("Fecha")},
                                         QStringLiteral("FROM PEDIDO WHERE NumeroRegistro = ?"),
                                         {linea.Entero(QStringLiteral("NumeroRegistro"))});
        // Queried under the same condition as the one that writes SuLineaPedido and NumeroOrden
        // below. Widening one without the other gives empty columns or a needless query.
        const TFilaListado lineaPedido =
            PorBultosLinea->isChecked()
                ? Fila({QStringLiteral("SuLineaPedido"), QStringLiteral("NumeroOrden")},
                       QStringLiteral("FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                       {linea.Entero(QStringLiteral("NumeroRegistro")), linea.Entero(QStringLiteral("LineaRegistro"))})
                : TFilaListado();
        QString alternativo;
        // The warehouse module may be absent, and its answer may be null or hold no values; in
        // each case the alternative code stays empty.
        if (MDAlmacen && !articulo.isEmpty()) {
            const TMDAlmacen::TEspecificacion e =
                MDAlmacen->MirarEspecificacionCliente(cliente, articulo, QStringLiteral("CodigoAlternativo"));
            if (e && !e->isEmpty())
                alternativo = e->first().toString();
        }
        const QString ean =
            datosLinea && !articulo.isEmpty()
                ? Fila({QStringLiteral("CodigoEAN")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo})
                      .Texto(QStringLiteral("CodigoEAN"))
                : QString();
        QString descripcion = linea.Texto(QStringLiteral("Descripcion"));
        // The line break is added just when the row has a description column, so a row without one
        // does not get a stray break.
        if (linea.Contiene(QStringLiteral("Descripcion")))
            descripcion += QStringLiteral("\r\n") + linea.Texto(QStringLiteral("DescripcionAmpliada"));
        const QString membrete = Membrete(fila);

        for (int contador = 1; contador <= n; ++contador) {
            // Checked for each copy as well as for each row, so a row with many copies can be
            // stopped halfway. Labels already posted stay in the table.
            if (ListadoCanceladoAhora())
                break;
            // A label that cannot be written is left out; the others go on.
            try {
                t.Append();
                const auto poner = [&t](const char* Campo, const QVariant& Valor) {
                    Asignar(t, QLatin1String(Campo), Valor);
                };
                poner("NumeroEtiqueta", numeroEtiqueta);
                poner("CodigoImpreso", impreso);
                // The town fills two columns, the destination station here and Poblacion in the
                // loop below.
                poner("EstacionDestino", fila.Valor(QStringLiteral("Poblacion")));
                poner("Consignatario", fila.Valor(QStringLiteral("Nombre")));
                // These names are the same in the note's row and in the label table, so both lists
                // must keep them. The weights are those of the whole note, repeated on each label
                // and not divided among the packages.
                for (const char* c :
                     {"RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais", "PesoNeto",
                      "PesoBruto", "TipoPortes", "NumeroAlbaran", "CodigoCliente", "CodigoTransporte"})
                    poner(c, fila.Valor(QLatin1String(c)));
                poner("Membrete", membrete);
                poner("Telefono", telefono);
                poner("ContadorBultos", contador);
                // In the fixed mode the total shown is the note's own packages, not the number of
                // copies: 3 copies for a note of 5 packages read 1, 2 and 3 of 5. In the other
                // modes the counter ends at the total.
                poner("NumeroBultos",
                      PorCantidadFija->isChecked() ? NumeroEtiquetas(fila.Real(QStringLiteral("ABultos"))) : n);
                poner("FechaAlbaran", fila.Valor(QStringLiteral("Fecha")));
                poner("NombreTransporte", datosTransporte.Valor(QStringLiteral("Nombre")));
                poner("CodigoArticulo", articulo);
                poner("CodigoAlternativo", alternativo);
                poner("Descripcion", descripcion);
                poner("NumeroRegistro", linea.Valor(QStringLiteral("NumeroRegistro")));
                poner("SuPedido", pedido.Valor(QStringLiteral("SuPedido")));
                poner("FechaPedido", pedido.Valor(QStringLiteral("Fecha")));
                if (datosLinea) {
                    poner("Cantidad", linea.Valor(QStringLiteral("Cantidad")));
                    poner("NumeroLote", linea.Valor(QStringLiteral("NumeroLote")));
                    poner("Version", linea.Valor(QStringLiteral("Version")));
                    poner("LineaAlbaran", linea.Valor(QStringLiteral("Linea")));
                    poner("LineaRegistro", linea.Valor(QStringLiteral("LineaRegistro")));
                    poner("CodigoEAN", ean);
                }
                if (PorBultosLinea->isChecked()) {
                    poner("SuLineaPedido", lineaPedido.Valor(QStringLiteral("SuLineaPedido")));
                    poner("NumeroOrden", lineaPedido.Valor(QStringLiteral("NumeroOrden")));
                    poner("CodigoProveedor", datosCliente.Valor(QStringLiteral("CodigoProveedor")));
                }
                t.Post();
            } catch (const std::exception&) {
                // A label that cannot be written stops the run: printing the
                // others would give the note fewer labels than it needs.
                if (t.State() != fw::dataset::TDataSetState::dsBrowse)
                    t.Cancel();
                // The unfinished record has been cancelled before the exception goes up, so the
                // table is not left in the middle of an insertion. Labels posted earlier remain in
                // it.
                throw;
            }
            // Reached only after a successful Post, so the numbers in the table have no gaps.
            ++numeroEtiqueta;
        }
    }
}
