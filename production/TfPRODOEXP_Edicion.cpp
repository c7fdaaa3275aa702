// The component tree by explosion: copying a component, pasting it under
// another assembly and deleting it. The keys come from the nodes' data,
// never from their texts, and every value is bound.
#include "production/TfPRODOEXP.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/ConsultasFormularios.h"
#include "production/EstructuraCiclica.h"
#include "production/SelectorCodigo.h"
#include "production/TMDProduccion.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tfProdOexpEdicion {

// Copy, paste and delete act on the COMPONEN rows behind the selected tree node. Copying puts four
// keys on the clipboard as text; pasting reads them back, checks for a cycle and inserts a row
// under the selected assembly; deleting removes the row that joins the node to its parent. The
// database is changed first, and then Reconstruir makes the tree again from it, so the outline is
// not edited in place. Outline line numbers hold until that rebuild, so keys are taken from the
// nodes before it.
const QString kDatosRuta = QStringLiteral("DatosRuta=");

// Whether the route (Articulo, Ruta) is reached from (Componente,
// RutaComponente) through every line of the routes below, as the tree
// explodes them: a level a statement, each route once.
bool CierraCicloArbol(fw::db::TDbConnection& Conexion, const QString& Articulo, const QString& Ruta,
                      const QString& Componente, const QString& RutaComponente)
{
    // Built with the same Clave as the nodes met below, so both sides of the comparison are
    // written alike.
    const QString buscada = produccion::TLecturasEstructura::Clave(Articulo, Ruta);
    produccion::TLecturasEstructura lecturas(Conexion);
    QSet<QString> vistas;
    QList<QPair<QString, QString>> nivel{{Componente, RutaComponente}};
    // Suppose A holds B and B holds C, and A is pasted under C: the levels are A, then B, then C,
    // which is the destination, so the answer is true. The start node is compared before anything
    // is read, so pasting an assembly under itself is caught at once.
    while (!nivel.isEmpty()) {
        QStringList articulos;
        QList<QPair<QString, QString>> nuevas;
        for (const auto& [a, r] : nivel) {
            const QString clave = produccion::TLecturasEstructura::Clave(a, r);
            if (clave == buscada)
                return true;
            // Skipping known routes saves reading a shared subassembly twice and also ends the
            // walk when the stored structure already loops.
            if (vistas.contains(clave))
                continue;
            vistas.insert(clave);
            nuevas.append({a, r});
            articulos << a;
        }
        // The whole level is loaded before Componentes is asked for each route below.
        lecturas.LeerComponentes(articulos);
        nivel.clear();
        for (const auto& [a, r] : nuevas)
            for (const produccion::TLineaComponente& l : lecturas.Componentes(a, r))
                nivel.append({l.Componente, l.RutaComponente});
    }
    return false;
}

} // namespace tfProdOexpEdicion

using namespace tfProdOexpEdicion;

// The text is parent article, parent route, component and component route: B route 1 under A route
// 2 gives "DatosRuta=A|2|B|1". For the root the first two fields stay empty, which PegarClick
// takes to mean there is no source line.
void TfPRODOEXP::CopiarClick(QObject*)
{
    const int linea = NodoSeleccionado();
    if (linea == 0 || EsOperacion(linea))
        return;
    const int padre = fOutline.Parent(linea);
    QGuiApplication::clipboard()->setText(kDatosRuta + (padre ? Articulo(padre) : QString()) + u'|'
                                          + (padre ? Ruta(padre) : QString()) + u'|' + Articulo(linea) + u'|'
                                          + Ruta(linea));
}

void TfPRODOEXP::PegarClick(QObject*)
{
    // The handler shows messages, and Manejador keeps them from counting as leaving the window,
    // which would cause another build.
    Manejador([this] {
        const QString texto = QGuiApplication::clipboard()->text();
        const int linea = NodoSeleccionado();
        fw::db::TDbConnection* c = produccion::ConexionEmpresa();
        if (!texto.contains(kDatosRuta) || linea == 0 || EsOperacion(linea) || !c)
            return;
        // Text before the marker is dropped. Missing fields come back empty from value(), so a
        // cut-off text ends at the component check below.
        const QStringList partes = texto.mid(texto.indexOf(kDatosRuta) + kDatosRuta.size()).split(u'|');
        const QString padreOrigen = partes.value(0), rutaPadreOrigen = partes.value(1);
        const QString componente = partes.value(2).trimmed(), rutaComponente = partes.value(3).trimmed();
        const QString destino = Articulo(linea), rutaDestino = Ruta(linea);
        if (componente.isEmpty())
            return;
        // A component that holds the assembly it goes under would make the
        // structure contain itself.
        if (CierraCicloArbol(*c, destino, rutaDestino, componente, rutaComponente)) {
            MensajeAviso(produccion::TextoEstructuraCiclica(destino, rutaDestino));
            return;
        }
        int intervalo = MDProduccion ? static_cast<int>(fw::db::NumeroDeValor(
                            MDProduccion->ParametroProduccion(QStringLiteral("IntervaloSecuencia"))))
                                     : 0;
        // A missing parameter or a zero would give the new line the same sequence as the last one,
        // so the step becomes 5.
        if (intervalo == 0)
            intervalo = 5;
        // The new line goes last: with a highest sequence of 20 and a step of 5 it gets 25. The
        // row's names are looked up in lower case, whatever the case in the statement.
        const int secuencia = static_cast<int>(fw::db::NumeroDeValor(
                                  produccion::Fila(QStringLiteral("SELECT MAX(NumeroSecuencia) AS Maximo FROM COMPONEN "
                                                                  "WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                                                   {destino, rutaDestino})
                                      .value(QStringLiteral("maximo"))))
                              + intervalo;
        QVariantList valores{destino, rutaDestino, secuencia, componente, rutaComponente};
        // A copied root has no line to take values from, so it enters with quantity 1 as
        // "Conjunto", with operation 0.
        if (padreOrigen.isEmpty()) {
            valores << 1.0 << QStringLiteral("Conjunto") << QStringLiteral("NO") << 0 << QStringLiteral("NO");
        } else {
            // The line's values are read when pasting, not when copying, so changes made in
            // between are carried over. The ordering by sequence settles which line counts when
            // the component is repeated there.
            const QVariantMap origen = produccion::Fila(
                QStringLiteral("SELECT Cantidad, Tipo, ComponenteVariable, NumeroOperacion, DescuentoManual FROM "
                               "COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = ? AND CodigoComponente = ? AND "
                               "CodigoRutaComponente = ? ORDER BY NumeroSecuencia"),
                {padreOrigen, rutaPadreOrigen, componente, rutaComponente});
            if (!origen.isEmpty())
                valores << fw::db::NumeroDeValor(origen.value(QStringLiteral("cantidad")))
                        << origen.value(QStringLiteral("tipo")).toString().trimmed()
                        << origen.value(QStringLiteral("componentevariable")).toString().trimmed()
                        << static_cast<int>(fw::db::NumeroDeValor(origen.value(QStringLiteral("numerooperacion"))))
                        << origen.value(QStringLiteral("descuentomanual")).toString().trimmed();
        }
        // A source line that is gone inserts nothing; the tree is made again
        // all the same.
        if (valores.size() == 10) {
            const fw::db::TDbResult r =
                c->Exec(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, "
                                       "CodigoComponente, CodigoRutaComponente, Cantidad, Tipo, ComponenteVariable, "
                                       "NumeroOperacion, DescuentoManual) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        valores);
            if (!r.Ok())
                MensajeAviso(QStringLiteral("¡No ha sido posible grabar el componente! Motivo: ") + r.Error.Text);
        }
        Reconstruir(destino, rutaDestino);
    });
}

void TfPRODOEXP::EliminarClick(QObject*)
{
    Manejador([this] {
        const int linea = NodoSeleccionado();
        // Zero covers both no selection and the root, which has no parent line to delete.
        const int padre = linea ? fOutline.Parent(linea) : 0;
        fw::db::TDbConnection* c = produccion::ConexionEmpresa();
        if (padre == 0 || EsOperacion(linea) || !c)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("El nodo actual será eliminado. ¿Está seguro de que desea continuar?"),
                            QStringLiteral("NO"), respuesta);
        // An answer other than "SI", an empty one included, deletes nothing.
        if (respuesta != QLatin1String("SI"))
            return;
        const QString destino = Articulo(padre), rutaDestino = Ruta(padre);
        // The match is by parent and component keys without the sequence, so lines repeating the
        // same component and route under this assembly go together.
        const fw::db::TDbResult r = c->Exec(QStringLiteral("DELETE FROM COMPONEN WHERE CodigoArticulo = ? AND "
                                                           "CodigoRuta = ? AND CodigoComponente = ? AND "
                                                           "CodigoRutaComponente = ?"),
                                            {destino, rutaDestino, Articulo(linea), Ruta(linea)});
        if (!r.Ok())
            MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el componente! Motivo: ") + r.Error.Text);
        Reconstruir(destino, rutaDestino);
    });
}

// Made again as a click on the article makes it, positioned on the node.
void TfPRODOEXP::Reconstruir(const QString& Articulo_, const QString& Ruta_)
{
    AsignarRutaPorDefecto();
    HaHechoClic = true;
    ConstruirArbol();
    SincronizarFormularios();
    // Located after the build because line numbers belong to the new tree. An assembly that
    // appears several times is selected at its first node; if it no longer appears, the selection
    // is left alone.
    if (const int l = LocalizarNodo(Articulo_, Ruta_))
        SeleccionarNodo(l);
}
