// The route sheets.
#include "production/TfPRODLDHR.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "production/TfPRODRUTA.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tfPRODLDHR {

// Builds the rows of the route sheet: one header per routing that the window's filters let
// through, followed by that routing's operations, their alternatives and its components, valued
// for one unit. RellenarCabeceras() reads the routings and, after posting each header, hands the
// article and route codes to GenerarLineasRuta(). That method runs LineaOperacion() for the
// operations and then GenerarLineasMateriales(), all sharing one line counter passed by reference,
// so the components are numbered after the operations. Headers and lines are tied together by the
// article and route codes, which both temporary tables carry.
const QStringList& CamposOperacionRuta()
{
    static const QStringList campos = {
        QStringLiteral("NumeroOperacion"),      QStringLiteral("CodigoOperacion"),
        QStringLiteral("CodigoProceso"),        QStringLiteral("Descripcion"),
        QStringLiteral("DescripcionAmpliada"),  QStringLiteral("TiempoPreparacionPrev"),
        QStringLiteral("TiempoEjecucionPrev"),  QStringLiteral("UnidadTiempo"),
        QStringLiteral("TipoOperacion"),        QStringLiteral("PorcentajeDefectuosas"),
        QStringLiteral("CodigoGama"),           QStringLiteral("CodigoUtillaje"),
        QStringLiteral("OperacionCronometrada"), QStringLiteral("CodigoOperario"),
        QStringLiteral("Precio"),               QStringLiteral("TextoAviso")};
    return campos;
}

// Wraps the value in a one-field row so that the row's own date reading does the conversion. A
// value that gives no valid date becomes an empty text, not a wrong date.
QString TextoFechaResponsabilidad(const QVariant& Valor)
{
    TFilaListado f;
    f.Poner(QStringLiteral("Fecha"), Valor);
    const QDateTime fecha = f.Fecha(QStringLiteral("Fecha"));
    return fecha.isValid() ? fw::FechaRegional(fecha.date()) : QString();
}

} // namespace tfPRODLDHR

using namespace tfPRODLDHR;

// The upper limits start as a run of z as long as the field, 30 for articles and 10 for routes, so
// that an untouched range reaches past ordinary codes. The lengths match the code columns of the
// temporary tables.
TfPRODLDHR::TfPRODLDHR(QWidget* Parent)
    : TfListadoProduccion(QStringLiteral("fPRODLDHR"), Titulo(), QStringLiteral("Hoja Ruta"), Parent)
{
    DesdeArticulo = AgregarCampo("DesdeArticulo", QStringLiteral("Desde Artículo"), QString(), 30);
    HastaArticulo = AgregarCampo("HastaArticulo", QStringLiteral("Hasta"), QString(30, u'z'), 30);
    DesdeRuta = AgregarCampo("DesdeRuta", QStringLiteral("Desde Ruta"), QString(), 10);
    HastaRuta = AgregarCampo("HastaRuta", QStringLiteral("Hasta"), QString(10, u'z'), 10);
    pbRangoGruposAnalisis = new QToolButton(this);
    pbRangoGruposAnalisis->setObjectName(QStringLiteral("pbRangoGruposAnalisis"));
    pbRangoGruposAnalisis->setText(QStringLiteral("Desde-Hasta Grupo de Análisis"));
    pbRangoGruposAnalisis->setAutoRaise(true);
    Opciones()->addRow(QString(), pbRangoGruposAnalisis);
    connect(pbRangoGruposAnalisis, &QToolButton::clicked, this, [this] { pbRangoGruposAnalisisClick(); });
    ListadoValorado = AgregarOpcion("ListadoValorado", QStringLiteral("Listado Valorado"), true);
    ListarDescripcionProceso =
        AgregarOpcion("ListarDescripcionProceso", QStringLiteral("Listar Descripción Proceso"), true);
    RutasEnVigor = AgregarOpcion("RutasEnVigor", QStringLiteral("Rutas En Vigor"), true);
    RutasDiscontinuadas = AgregarOpcion("RutasDiscontinuadas", QStringLiteral("Rutas Discontinuadas"), true);
    // Comes last because the controls created above must exist before the form is set up.
    FormCreate();
}

TfPRODLDHR::~TfPRODLDHR() = default;

// Replaces the default limits with the range left by whoever opened the window. Only the article
// limits decide whether there is one, but all four texts are copied, so a preselection must also
// bring its route limits: an empty upper one would overwrite the default of z's.
void TfPRODLDHR::TomarPreseleccion()
{
    // Held by reference, because the reset at the end must empty the shared range and not a copy.
    TRangoHojasRuta& rango = RangoHojasRuta();
    if (rango.DesdeArticuloListado.isEmpty() && rango.HastaArticuloListado.isEmpty())
        return;
    DesdeArticulo->setText(rango.DesdeArticuloListado);
    HastaArticulo->setText(rango.HastaArticuloListado);
    DesdeRuta->setText(rango.DesdeRutaListado);
    HastaRuta->setText(rango.HastaRutaListado);
    // Emptied once used, so that the next opening starts from the default limits unless a new
    // range is given.
    rango = TRangoHojasRuta();
}

// The current choice goes in as the starting point and the answer takes its place.
// RellenarCabeceras() reads it when the listing is made.
void TfPRODLDHR::pbRangoGruposAnalisisClick(QObject*)
{
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("Articulo"), GruposAnalisisSeleccionados, QString());
}

// The two columns marked true, article and route, are the ones CamposMaestros() names. The two
// dates are texts of 10 characters because they arrive already formatted by
// TextoFechaResponsabilidad().
QString TfPRODLDHR::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "CodigoArticulo", "ftString", 30, true},     {2, "CodigoRuta", "ftString", 10, true},
        {3, "NumeroCopias", "ftSmallint", 0, false},     {4, "DescripcionArticulo", "ftString", 40, false},
        {5, "Descripcion", "ftString", 100, false},      {6, "Version", "ftString", 20, false},
        {7, "RealizadoPor", "ftInteger", 0, false},      {8, "NombreRealizadoPor", "ftString", 40, false},
        {9, "FechaRealizacion", "ftString", 10, false},  {10, "AprobadoPor", "ftInteger", 0, false},
        {11, "NombreAprobadoPor", "ftString", 40, false}, {12, "FechaAprobacion", "ftString", 10, false},
        {13, "Cantidad", "ftFloat", 0, false},           {14, "CodigoCliente", "ftInteger", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// The lines repeat the article and route of their header and add Linea and LineaMemo to tell rows
// of one routing apart. Operations and components share this layout, so some columns serve both: a
// component's average price, for instance, goes in TiempoEjecucionPrev.
QString TfPRODLDHR::DefinicionLineas() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "CodigoArticulo", "ftString", 30, true},
        {2, "CodigoRuta", "ftString", 10, true},
        {3, "Linea", "ftSmallint", 0, true},
        {4, "LineaMemo", "ftSmallint", 0, true},
        {5, "NumeroOperacion", "ftString", 6, false},
        {6, "NumeroOperacionDescuento", "ftInteger", 0, false},
        {7, "NumeroOperacionBar", "ftString", 8, false},
        {8, "CodigoProceso", "ftString", 8, false},
        {9, "Descripcion", "ftMemo", 0, false},
        {10, "Cantidad", "ftFloat", 0, false},
        {11, "TiempoPreparacionPrev", "ftFloat", 0, false},
        {12, "TiempoEjecucionPrev", "ftFloat", 0, false},
        {13, "ProduccionHoraPrev", "ftFloat", 0, false},
        {14, "TipoOperacion", "ftString", 10, false},
        {15, "UnidadTiempo", "ftString", 10, false},
        {16, "PorcentajeDefectuosas", "ftFloat", 0, false},
        {17, "CodigoGama", "ftMemo", 0, false},
        {18, "ModalidadGama", "ftMemo", 0, false},
        {19, "CodigoUtillaje", "ftMemo", 0, false},
        {20, "OperacionCronometrada", "ftString", 2, false},
        {21, "CodigoOperario", "ftSmallint", 0, false},
        {22, "Valoracion", "ftFloat", 0, false},
        {23, "Observaciones", "ftMemo", 0, false},
        {24, "DescuentoManual", "ftString", 2, false},
        {25, "CodigoOperacion", "ftString", 8, false},
        {26, "TextoAviso", "ftMemo", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

// Reads the routings in range, drops those whose situation is not wanted and writes a header and
// its lines for each. Stopping the listing leaves the loop between two routings, so those already
// written stay complete.
void TfPRODLDHR::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    QString join, condicion;
    // With no groups chosen both texts stay empty and the query runs on the code ranges alone. The
    // condition refers to the alias R, so it depends on RUTA keeping that alias in the query
    // below.
    if (ModuloDatos && !GruposAnalisisSeleccionados.isEmpty())
        ModuloDatos->AsignaCondicionesSQLGA(GruposAnalisisSeleccionados, QStringLiteral("ARTICULO=R.CodigoArticulo"),
                                            join, condicion);
    QString resto = QStringLiteral("FROM RUTA R ") + join
                    + QStringLiteral(" WHERE R.CodigoArticulo >= ? AND R.CodigoArticulo <= ? AND R.CodigoRuta >= ? "
                                     "AND R.CodigoRuta <= ?");
    if (!condicion.trimmed().isEmpty())
        resto += QStringLiteral(" AND ") + condicion;
    resto += QStringLiteral(" ORDER BY R.CodigoArticulo, R.CodigoRuta");
    TZRBTable& cabecera = *Impresion.Temporal;
    static const QStringList responsabilidad = {
        QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),   QStringLiteral("AprobadoPor"),
        QStringLiteral("FechaAprobacion"), QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")};
    // The four values follow the order of the question marks in the query: article from and to,
    // then route from and to.
    for (const TFilaListado& r :
         Filas({QStringLiteral("R.CodigoArticulo"), QStringLiteral("R.CodigoRuta"), QStringLiteral("R.Descripcion"),
                QStringLiteral("R.Version"), QStringLiteral("R.Situacion")},
               resto, {DesdeArticulo->text(), HastaArticulo->text(), DesdeRuta->text(), HastaRuta->text()})) {
        if (ListadoCanceladoAhora())
            break;
        const QString situacion = r.Texto(QStringLiteral("Situacion"));
        // A routing with no situation counts as in force. One whose situation is neither of the
        // two known texts passes both tests, and is listed whatever the boxes say.
        if (!RutasEnVigor->isChecked() && (situacion == QLatin1String("En Vigor") || situacion.isEmpty()))
            continue;
        if (!RutasDiscontinuadas->isChecked() && situacion == QLatin1String("Discontinuada"))
            continue;
        const QString articulo = r.Texto(QStringLiteral("CodigoArticulo"));
        const QString ruta = r.Texto(QStringLiteral("CodigoRuta"));
        MostrarMensajeEstado(QStringLiteral("Procesando Ruta ") + articulo + QStringLiteral(" - ") + ruta);
        cabecera.Append();
        cabecera.FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(articulo);
        cabecera.FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(ruta);
        const TFilaListado art =
            Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("CodigoCliente")},
                 QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        // Asking for Codigo tells whether the article was found. If it was not, the header is
        // still written, without the article's description or customer.
        if (art.Contiene(QStringLiteral("Codigo"))) {
            Asignar(cabecera, QStringLiteral("DescripcionArticulo"), art.Valor(QStringLiteral("Descripcion")));
            Asignar(cabecera, QStringLiteral("CodigoCliente"), art.Valor(QStringLiteral("CodigoCliente")));
        }
        Asignar(cabecera, QStringLiteral("Descripcion"), r.Valor(QStringLiteral("Descripcion")));
        Asignar(cabecera, QStringLiteral("Version"), r.Valor(QStringLiteral("Version")));
        Asignar(cabecera, QStringLiteral("NumeroCopias"), 1);
        Asignar(cabecera, QStringLiteral("Cantidad"), 1);
        if (ModuloDatos) {
            // The key joins article and route with a bar after each: article A1 with route 01
            // gives A1|01|. The values come back as a list in the order of the names asked for,
            // which is why the loop below can pair them by position.
            const QVariant v = ModuloDatos->MirarRegistroResponsabilidad(
                QStringLiteral("RUTA"), articulo + u'|' + ruta + u'|', responsabilidad.join(u';'));
            if (!v.isNull()) {
                const QVariantList l = v.toList();
                // Both sizes are checked, so a shorter answer fills only the first fields. Names
                // beginning with Fecha are turned into text to suit their columns; the others are
                // copied as they come.
                for (int i = 0; i < responsabilidad.size() && i < l.size(); ++i) {
                    const QString campo = responsabilidad.at(i);
                    Asignar(cabecera, campo,
                            campo.startsWith(QLatin1String("Fecha")) ? QVariant(TextoFechaResponsabilidad(l.at(i)))
                                                                     : l.at(i));
                }
            }
        }
        // The header is posted before its lines are generated.
        cabecera.Post();
        GenerarLineasRuta(*Impresion.LTemporal, articulo, ruta);
    }
    // Reached after a cancelled listing too, so the last routing's message does not stay on
    // screen.
    MostrarMensajeEstado(QString());
}

// Numbering starts again at 1 for each routing. The two functions passed on supply the
// alternatives of an operation and write one row; both capture the counter or the key by
// reference, so they are valid only while this method runs.
void TfPRODLDHR::GenerarLineasRuta(TZRBTable& Lineas, const QString& Articulo, const QString& Ruta)
{
    int linea = 1;
    // The order of the pairs matters: GenerarLineasMateriales() takes the article from position 0
    // and the route from position 1.
    const TClaveRutaListado clave = {{QStringLiteral("CodigoArticulo"), Articulo}, {QStringLiteral("CodigoRuta"), Ruta}};
    // A copy is extended, since the shared list is also used to read OPERCION in the same call.
    // The fields of that list must therefore exist in both OPERCION and OPERALT.
    QStringList camposAlternativa = CamposOperacionRuta();
    camposAlternativa << QStringLiteral("Linea");
    LineasOperacionesRuta(
        Lineas, linea, clave,
        Filas(CamposOperacionRuta(),
              QStringLiteral("FROM OPERCION WHERE CodigoArticulo = ? AND CodigoRuta = ? ORDER BY NumeroOperacion"),
              {Articulo, Ruta}),
        [&](const TFilaListado& Operacion) {
            return Filas(camposAlternativa,
                         QStringLiteral("FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = ? AND "
                                        "NumeroOperacion = ? ORDER BY Linea"),
                         {Articulo, Ruta, Operacion.Entero(QStringLiteral("NumeroOperacion"))});
        },
        [&](const TFilaListado& Operacion, const TFilaListado* Alternativa) {
            LineaOperacion(Lineas, linea, clave, Operacion, Alternativa);
        });
    GenerarLineasMateriales(Lineas, linea, clave);
}

// Writes one row for an operation, or for one of its alternatives when Alternativa is not null.
// The figures then come from the alternative, while the operation itself is still needed to start
// the row.
void TfPRODLDHR::LineaOperacion(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta,
                                const TFilaListado& Operacion, const TFilaListado* Alternativa)
{
    const TFilaListado& o = Alternativa ? *Alternativa : Operacion;
    const double tep = o.Real(QStringLiteral("TiempoEjecucionPrev"));
    const double preparacion = o.Real(QStringLiteral("TiempoPreparacionPrev"));
    const bool porHora = o.Texto(QStringLiteral("UnidadTiempo")) == QLatin1String("P/Hora");
    const bool interna = o.Texto(QStringLiteral("TipoOperacion")) == QLatin1String("Interna");
    // TiempoEjecucionPrev is left out of the copied fields because it may hold a rate and has to
    // be converted first.
    InicioLineaOperacion(Lineas, Linea, Ruta, Operacion, Alternativa,
                         {"CodigoProceso", "TiempoPreparacionPrev", "TipoOperacion", "UnidadTiempo",
                          "PorcentajeDefectuosas", "CodigoGama", "CodigoUtillaje", "OperacionCronometrada",
                          "CodigoOperario", "TextoAviso"});
    auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
        Asignar(Lineas, QLatin1String(Campo), Valor);
    };
    if (!Alternativa) {
        poner("CodigoOperacion", o.Valor(QStringLiteral("CodigoOperacion")));
        poner("Cantidad", 1);
    }
    // The description, after the process centre's or the supplier's name
    // when asked; the centre's rate values the row.
    const TFilaListado centro = DescripcionOperacionRuta(Lineas, o, ListarDescripcionProceso->isChecked());
    // A rate in pieces per hour, or a time per piece; a zero figure gives 0.
    const double inverso = ValorFinito(1 / tep);
    // With P/Hora the stored figure is a rate: 50 pieces per hour is written as a time of 0.02 and
    // a production of 50. With any other unit the figure is a time, so 0.02 gives the same two
    // results.
    poner("TiempoEjecucionPrev", porHora ? inverso : tep);
    if (!Alternativa)
        poner("ProduccionHoraPrev", porHora ? tep : inverso);
    poner("ModalidadGama", ModalidadesGama(o.Texto(QStringLiteral("CodigoGama"))));
    // An operation that is not Interna is worth its price for one piece. An internal one is worth
    // preparation plus time per piece, multiplied by the centre's rate: 0.5 of preparation, 50
    // pieces per hour and a rate of 30 give (0.5 + 0.02) * 30 = 15.6. If the centre was not found
    // the value is left unset.
    if (ListadoValorado->isChecked()) {
        if (!interna)
            poner("Valoracion", o.Real(QStringLiteral("Precio")) * 1);
        else if (centro.Contiene(QStringLiteral("Codigo")))
            poner("Valoracion", (porHora ? ValorFinito(preparacion + 1 / tep) : preparacion + tep * 1)
                                    * centro.Real(QStringLiteral("TarifaCTS")));
    }
    Lineas.Post();
}

// Adds the components after the operations, continuing their numbering through Linea. A routing
// without components gets no materials heading.
void TfPRODLDHR::GenerarLineasMateriales(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta)
{
    const QList<TFilaListado> componentes =
        Filas({QStringLiteral("CodigoComponente"), QStringLiteral("CodigoRutaComponente"), QStringLiteral("Cantidad"),
               QStringLiteral("NumeroOperacion"), QStringLiteral("DescuentoManual")},
              QStringLiteral("FROM COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = ? ORDER BY NumeroSecuencia"),
              {Ruta.at(0).second, Ruta.at(1).second});
    if (componentes.isEmpty())
        return;
    CabeceraMaterialesRuta(Lineas, Linea, Ruta);
    for (const TFilaListado& c : componentes) {
        const QString componente = c.Texto(QStringLiteral("CodigoComponente"));
        const double cantidad = c.Real(QStringLiteral("Cantidad"));
        const TFilaListado art =
            Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("UnidadMedida")},
                 QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {componente});
        NuevaLineaRuta(Lineas, Linea, Ruta);
        Asignar(Lineas, QStringLiteral("Descripcion"),
                DescripcionMaterialRuta(componente, c.Texto(QStringLiteral("CodigoRutaComponente")), art));
        Asignar(Lineas, QStringLiteral("Cantidad"), cantidad * 1);
        // The component's operation number goes in its own column, so that a material row does not
        // look like an operation row.
        Asignar(Lineas, QStringLiteral("NumeroOperacionDescuento"), c.Valor(QStringLiteral("NumeroOperacion")));
        Asignar(Lineas, QStringLiteral("DescuentoManual"), c.Valor(QStringLiteral("DescuentoManual")));
        // The average price per unit takes the column that holds the time in operation rows, and
        // the value is quantity times price: 2.5 units at 4 give 10. Without the warehouse module
        // both stay unset.
        if (ListadoValorado->isChecked() && MDAlmacen) {
            const double precio = MDAlmacen->PrecioMedio(componente);
            Asignar(Lineas, QStringLiteral("TiempoEjecucionPrev"), precio);
            Asignar(Lineas, QStringLiteral("Valoracion"), cantidad * precio * 1);
        }
        Asignar(Lineas, QStringLiteral("Observaciones"),
                ObservacionesMaterial(c.Valor(QStringLiteral("NumeroOperacion")), cantidad,
                                      art.Texto(QStringLiteral("UnidadMedida"))));
        Lineas.Post();
    }
}
