#pragma once
// The structure of an article along one of its routes as the component
// trees and the cost simulation walk it: the route's components, level by
// level down to the parts that have none, optionally each assembly's
// operations. Every route below is read once per build, many articles a
// statement, and its lines come in key order (the sequence, the operation
// number), so a build costs a few statements per level, not per node.
//
// The growth is guarded: past 100 nodes the user may stop it (asked once a
// build, "NO" by default), past 10000 it stops with a warning; a build that
// refuses cycles stops on a route that contains itself with the launch's
// message. What was built stays.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace fw::db {
class TDbConnection;
}

namespace produccion {

struct TLineaComponente {
    QString Componente, RutaComponente, Tipo;
    int Secuencia = 0;
    int NumeroOperacion = 0;
    double Cantidad = 0;
};

struct TOperacionArbol {
    int Numero = 0;
    QString Tipo, Proceso, Descripcion;
    QString NombreProceso; // the process's description or the supplier's name
};

// What a build reads of the routings, kept for the build.
class TLecturasEstructura {
public:
    explicit TLecturasEstructura(fw::db::TDbConnection& Conexion) : c(Conexion) { }

    // The component lines of the articles' routes not read yet.
    void LeerComponentes(const QStringList& Articulos);
    const QList<TLineaComponente>& Componentes(const QString& Articulo, const QString& Ruta) const;
    // The operations of the articles' routes not read yet, with the names of
    // their process centres and suppliers.
    void LeerOperaciones(const QStringList& Articulos);
    const QList<TOperacionArbol>& Operaciones(const QString& Articulo, const QString& Ruta) const;

    static QString Clave(const QString& Articulo, const QString& Ruta);
    // Runs Sentencia ("%1" the list of bound values) over Valores, many a
    // statement.
    void LeerPorLotes(const QVariantList& Valores, const QString& Sentencia, int Columnas,
                      const std::function<void(const QVariant*)>& Fila);
    fw::db::TDbConnection& Conexion() const { return c; }

private:
    fw::db::TDbConnection& c;
    QSet<QString> componentesLeidos, operacionesLeidas;
    QHash<QString, QList<TLineaComponente>> componentes;
    QHash<QString, QList<TOperacionArbol>> operaciones;
};

struct TNodoEstructura {
    QString Articulo, Ruta, Tipo;
    int Secuencia = 0; // of the node's own line; 0 for the root
    bool EsOperacion = false;
    TOperacionArbol Operacion;
    double Cantidad = 1; // the line's quantity per unit of the parent
    double Acumulada = 1; // per unit of the root
    int Padre = -1;
    int Nivel = 1;
    QList<int> Hijos;
};

struct TOpcionesExplosion {
    bool SoloConjuntos = false; // only "Conjunto" lines are exploded
    bool ConOperaciones = false; // each assembly's operations before its components
    bool RechazarCiclos = false; // a route that contains itself stops the build
};

enum class TFinExplosion { Completa, Abortada, Excesiva, Ciclica };

class TExplosionEstructura {
public:
    static constexpr int kNodosPregunta = 100;
    static constexpr int kNodosMaximo = 10000;

    TFinExplosion Construir(TLecturasEstructura& Lecturas, const QString& Articulo, const QString& Ruta,
                            const TOpcionesExplosion& Opciones);
    // The nodes as made (0 the root); Orden the display order.
    const QList<TNodoEstructura>& Nodos() const { return nodos; }
    const QList<int>& Orden() const { return orden; }
    int Cuenta() const { return static_cast<int>(nodos.size()); }
    // "article;route" for the root, "component;route;sequence" for a line,
    // "op: nnn  (description)  (process)" for an operation.
    QString TextoClave(int Indice) const;

private:
    void Ordenar();
    bool CierraCiclo(int Indice) const;

    QList<TNodoEstructura> nodos;
    QList<int> orden;
};

} // namespace produccion
