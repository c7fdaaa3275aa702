// The route panel: whole routes created, imported, copied, pasted, deleted
// and printed.
#include "sales/PanelRutaAuxiliar.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDOfertas.h"
#include "sales/TfOCLIOFER.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>

using fw::dataset::TDataSetState;

namespace panelRutaAuxiliarAcciones {

// Looked up again on each call and null when there is no MDOfertas, so every caller tests the
// pointer before using it.
fw::db::TDbConnection* ConexionAcciones()
{
    return MDOfertas ? MDOfertas->Conexion() : nullptr;
}

// The article of the offer line a document names; empty when none.
QString ArticuloDocumento(const QString& Documento, bool& Existe)
{
    // Existe is raised only when a row is read, so a line whose article is blank (found, empty
    // result) can be told from a document that names no line.
    Existe = false;
    int oferta = 0, linea = 0;
    fw::db::TDbConnection* c = ConexionAcciones();
    QString articulo;
    if (c && rutasAuxiliares::PartesDocumento(Documento, oferta, linea))
        c->ReadRows(QStringLiteral("SELECT CodigoArticulo FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ?"),
                    {oferta, linea}, 1, [&](const QVariant* v) {
                        articulo = v[0].toString().trimmed();
                        Existe = true;
                    });
    return articulo;
}

// Asks for a document only when the caller gives none. An empty answer comes back empty, and both
// imports then stop without writing anything.
QString PedirDocumento(const QString& Documento)
{
    if (!Documento.isEmpty())
        return Documento;
    QString valor;
    MensajePedirDato(QStringLiteral("Introduzca el nuevo Número de Documento: "), valor);
    return valor.trimmed();
}

} // namespace panelRutaAuxiliarAcciones

using namespace panelRutaAuxiliarAcciones;

void TPanelRutaAuxiliar::pbCrearRutaClick(QObject*)
{
    Proteger([this] {
        // The line is left first: a refused line creates nothing.
        if (fOferta->EditandoLineas() && !fOferta->GrabarDatos(fOferta->Table2))
            return;
        // Must come before HayCabecera, which has to judge the route of the line just saved and
        // not what the panel showed earlier.
        fOferta->SeguirLineaRutas();
        if (HayCabecera()) {
            MensajeAviso(rutasAuxiliares::kYaExisteRuta);
            return;
        }
        CrearRutaAuxiliar();
    });
}

void TPanelRutaAuxiliar::CrearRutaAuxiliar()
{
    // Without a document shown there is no line to hang a route on, so nothing is asked.
    if (fDocumento.isEmpty())
        return;
    QString respuesta;
    MensajeConfirmacion(rutasAuxiliares::kPreguntaImportar, QStringLiteral("NO"), respuesta);
    bool auxiliar = false;
    // Only an exact "SI" imports. Any other answer, an empty one included, makes an empty header.
    if (respuesta != QLatin1String("SI")) {
        try {
            // Nothing is typed between Append and Post, so the new header holds only what the
            // table's own handling fills in.
            Table11->Append();
            Table11->Post();
        } catch (const std::exception&) {
            // A refused post leaves the row pending. It is cancelled so that the table is back in
            // browse before the refresh below.
            if (Table11->State() != TDataSetState::dsBrowse)
                Table11->Cancel();
        }
    } else {
        ImportandoRutaAux = true;
        respuesta.clear();
        MensajeConfirmacion(rutasAuxiliares::kPreguntaOrigen, QStringLiteral("NO"), respuesta);
        auxiliar = respuesta == QLatin1String("SI");
        try {
            // fDocumento is not empty here, so neither import asks for a document. That question
            // is only for calls made with an empty one.
            if (auxiliar)
                ImportarRutaAuxiliar(fDocumento);
            else
                ImportarRutaProduccion(fDocumento);
        } catch (...) {
            // Lowered before the exception goes on, because a flag left raised would make the
            // panel believe an import is still running.
            ImportandoRutaAux = false;
            throw;
        }
        ImportandoRutaAux = false;
    }
    fw::db::TDbConnection* c = ConexionAcciones();
    if (auxiliar && c) {
        // The imported route gets its margin lines when it has none.
        const bool sinMargenes = !c->Scalar(QStringLiteral("SELECT MAX(NumeroDocumento) FROM MARGNAUX WHERE "
                                                           "NumeroDocumento = ?"),
                                            {fDocumento})
                                      .isValid()
                                 || c->Scalar(QStringLiteral("SELECT COUNT(*) FROM MARGNAUX WHERE NumeroDocumento = ?"),
                                              {fDocumento})
                                            .toInt()
                                        == 0;
        // The line's own margin code wins, and "Simple" stands in only under simple margins. With
        // neither, the question is not asked, as there would be nothing to generate from.
        QString codigo = fOferta->Table2->FieldByName(QStringLiteral("CodigoMargen"))->AsString().trimmed();
        if (codigo.isEmpty() && MargenSimple)
            codigo = QStringLiteral("Simple");
        if (sinMargenes && !codigo.isEmpty()) {
            respuesta.clear();
            MensajeConfirmacion(rutasAuxiliares::kPreguntaMargenes, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI"))
                rutasAuxiliares::GenerarMargenes(*c, codigo, fDocumento);
        }
    }
    // All branches end here, refused creations too. The tables are read again before
    // TrasCambioRuta, so that the cost is worked out with the new header and margins in place.
    fOferta->OlvidarDatosRejilla();
    Table11->Refresh();
    Table15->Refresh();
    TrasCambioRuta();
}

void TPanelRutaAuxiliar::ImportarRutaProduccion(const QString& Documento)
{
    const QString documento = PedirDocumento(Documento);
    fw::db::TDbConnection* c = ConexionAcciones();
    if (documento.isEmpty() || !c)
        return;
    bool existe = false;
    const QString articulo = ArticuloDocumento(documento, existe);
    // The flag is tested and not the article, so a line with a blank article still goes on to the
    // import.
    if (!existe) {
        MensajeAviso(rutasAuxiliares::kNoExisteDocumento);
        return;
    }
    // The production route chosen: its article, version and route code.
    const std::optional<QStringList> elegida =
        PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(QStringLiteral("RUTA"), 0, QString(), QString());
    if (!elegida || elegida->size() < 2)
        return;
    importandoOperaciones = true;
    int noGrabadas = 0;
    QString motivo;
    // The choice is read from its ends: for {A1, 2, R5} the article is A1 and the route R5, and
    // the version in the middle is not passed on.
    const bool ok = rutasAuxiliares::ImportarRutaProduccion(
        *c, MDAlmacen, documento, articulo, elegida->first(), elegida->last(),
        MDOfertas ? MDOfertas->ParametrosTipoPrecioRutasAuxiliares() : QString(), noGrabadas, motivo);
    importandoOperaciones = false;
    if (!ok)
        MensajeAviso(motivo);
    else if (noGrabadas > 0)
        MensajeAviso(rutasAuxiliares::TextoFilasNoGrabadas(noGrabadas));
    // The import works through the connection and is not given Table11, so the table must be read
    // again before the new key can be found in it.
    Table11->Refresh();
    if (ok)
        Table11->FindKey({documento, articulo, elegida->last()});
}

void TPanelRutaAuxiliar::ImportarRutaAuxiliar(const QString& Documento)
{
    const QString documento = PedirDocumento(Documento);
    fw::db::TDbConnection* c = ConexionAcciones();
    if (documento.isEmpty() || !c)
        return;
    bool existe = false;
    const QString articulo = ArticuloDocumento(documento, existe);
    if (!existe) {
        MensajeAviso(rutasAuxiliares::kNoExisteDocumento);
        return;
    }
    const std::optional<QStringList> elegida =
        PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(QStringLiteral("RUTAAUX"), 2, QString(), QString());
    if (!elegida || elegida->size() < 3)
        return;
    // Read by position: document, article and route code of the source, hence the minimum of three
    // values.
    const rutasAuxiliares::TClaveRuta origen{elegida->value(0), elegida->value(1), elegida->value(2)};
    int noGrabadas = 0;
    QString motivo;
    if (!rutasAuxiliares::ImportarRutaAuxiliar(*c, documento, articulo, origen, noGrabadas, motivo)) {
        MensajeAviso(motivo);
        return;
    }
    if (noGrabadas > 0)
        MensajeAviso(rutasAuxiliares::TextoFilasNoGrabadas(noGrabadas));
    Table11->Refresh();
    // The copy keeps the source's route code under the target's document and article. Route R1 of
    // 15/1 imported into 20/3 is looked for as 20/3, the article of that line, R1.
    if (!Table11->FindKey({documento, articulo, origen.CodigoRuta}))
        MensajeAviso(QStringLiteral("Ruta Auxiliar ") + documento + u'/' + articulo + u'/' + origen.CodigoRuta
                     + QStringLiteral(" no localizada."));
}

void TPanelRutaAuxiliar::pbEliminarRutaClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionAcciones();
        // A header or row still being edited blocks the deletion, so no pending edit is left
        // belonging to a route that has gone.
        if (!HayCabecera() || !c || Editando())
            return;
        QString respuesta;
        MensajeConfirmacion(rutasAuxiliares::kPreguntaEliminarRuta, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // An empty text means the route was deleted; anything else is the reason for refusal, and
        // the line's cost then stays as it was.
        const QString motivo = rutasAuxiliares::EliminarRuta(*c, ClaveActual());
        if (!motivo.isEmpty()) {
            MensajeAviso(rutasAuxiliares::kErrorEliminando + fDocumento + QStringLiteral("! Motivo: ") + motivo);
            return;
        }
        fOferta->OlvidarDatosRejilla();
        Table11->Refresh();
        MostrarCostes();
        // The line no longer has a cost of its route.
        TZRBTable* lineas = fOferta->Table2;
        // A line already being edited keeps its pending changes, and they are saved together with
        // the zero cost.
        if (!fOferta->EditandoLineas())
            lineas->Edit();
        lineas->FieldByName(QStringLiteral("PrecioCosto"))->SetAsFloat(0);
        fOferta->GrabarDatos(lineas);
        // Repeated because the line has been written since the first call.
        fOferta->OlvidarDatosRejilla();
    });
}

void TPanelRutaAuxiliar::ImprimirRutas(const QString& DesdeDocumento, const QString& HastaDocumento,
                                       const QString& DesdeArticulo, const QString& HastaArticulo,
                                       const QString& DesdeRuta, const QString& HastaRuta)
{
    if (!ModuloDatos)
        return;
    const QString clase = QStringLiteral("TfPRODLDRA");
    // Read by position: from and to document, article and route code.
    ValoresInicialesPrograma(clase) = {DesdeDocumento, HastaDocumento, DesdeArticulo,
                                       HastaArticulo,  DesdeRuta,      HastaRuta};
    QWidget* listado = nullptr;
    if (ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                              QStringLiteral("Listado de Rutas Auxiliares de Documentos"), QString()))
        ModuloDatos->LlamarPrograma(clase, listado, QStringLiteral("fPRODLDRA"), QStringLiteral("Create"));
    // The listing did not open, through lack of permission or otherwise. Its values are taken back
    // here so that they do not wait for a later opening.
    if (!listado)
        TomarValoresInicialesPrograma(clase);
}

void TPanelRutaAuxiliar::pbImprimirRutaClick(QObject*)
{
    Proteger([this] {
        if (!HayCabecera())
            return;
        const rutasAuxiliares::TClaveRuta r = ClaveActual();
        // The same key at both ends narrows the ranges to this one route.
        ImprimirRutas(r.NumeroDocumento, r.NumeroDocumento, r.CodigoArticulo, r.CodigoArticulo, r.CodigoRuta,
                      r.CodigoRuta);
    });
}

void TPanelRutaAuxiliar::Copiar1Click(QObject*)
{
    if (!HayCabecera())
        return;
    // Only the key is kept, not the rows, so a later paste takes the route as it stands at that
    // moment.
    Copia = ClaveActual();
    for (QAction* a : {PegarOperacionesYComponentes1, PegarOperaciones1, PegarComponentes1})
        a->setEnabled(true);
}

void TPanelRutaAuxiliar::PegarOperaciones1Click(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionAcciones();
        if (!c || Copia.Vacia() || !HayCabecera())
            return;
        // Edits not yet posted are dropped, the alternatives first because they hang from the
        // current operation.
        for (TZRBTable* t : {Table14, Table12})
            if (t->State() != TDataSetState::dsBrowse)
                t->Cancel();
        // Times are pasted as stored, never converted.
        const QString modo = SexagesimalOCentesimal;
        SexagesimalOCentesimal = QStringLiteral("Centesimal");
        // Each text returned is shown, and the refresh follows regardless, so the grids show
        // whatever was pasted.
        for (const QString& m : rutasAuxiliares::PegarOperaciones(*c, Copia, ClaveActual()))
            MensajeAviso(m);
        SexagesimalOCentesimal = modo;
        // Operations before alternatives, as Table14 depends on the current row of Table12.
        Table12->Refresh();
        Table14->Refresh();
        TrasCambioRuta();
    });
}

void TPanelRutaAuxiliar::PegarComponentes1Click(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionAcciones();
        if (!c || Copia.Vacia() || !HayCabecera())
            return;
        // Only a pending component is dropped; an operation being edited is left alone.
        if (Table13->State() != TDataSetState::dsBrowse)
            Table13->Cancel();
        for (const QString& m : rutasAuxiliares::PegarComponentes(*c, Copia, ClaveActual()))
            MensajeAviso(m);
        Table13->Refresh();
        TrasCambioRuta();
    });
}

void TPanelRutaAuxiliar::PegarOperacionesYComponentes1Click(QObject*)
{
    // Each paste checks and protects itself, so the components are still tried when the operations
    // return early. The route's cost is brought up to date after each one.
    PegarOperaciones1Click();
    PegarComponentes1Click();
}
