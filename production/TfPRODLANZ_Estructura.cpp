// The structure tree a launch writes from: the article's route lines and,
// under every sub-assembly ("Conjunto"), its own route's, to any depth,
// with the customer-order line's structure changes applied and the
// quantities of each node per unit of the root. The route lines are read
// level by level before the tree is built, each article's once per launch
// however often it appears; a structure that contains itself stops the
// launch.
#include "production/TfPRODLANZ.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/EstructuraCiclica.h"
#include "warehouse/TOutline.h"

#include <cmath>

namespace tfPRODLANZEstructura {

const QString kConjunto = QStringLiteral("Conjunto");
const QString kPieza = QStringLiteral("Pieza");

QString ClaveRuta(const QString& Articulo, const QString& Ruta)
{
    return Articulo.toLower() + u'\x1f' + Ruta.toLower();
}

bool Iguales(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString TextoNumero(double Valor)
{
    // A whole quantity is written as its digits (what 15 significant
    // digits give it, without their cost).
    if (std::abs(Valor) < 1e15 && Valor == std::trunc(Valor) && !std::signbit(Valor))
        return QString::number(static_cast<qint64>(Valor));
    return QString::number(Valor, 'g', 15);
}

} // namespace tfPRODLANZEstructura

using namespace tfPRODLANZEstructura;

const QList<TfPRODLANZ::TLineaRuta>& TfPRODLANZ::LineasRuta(const QString& Articulo, const QString& Ruta)
{
    LeerEstructuras({Articulo});
    return lineasRuta[ClaveRuta(Articulo, Ruta)];
}

void TfPRODLANZ::LeerCambiosPedido()
{
    cambios.clear();
    if (!IncluirEstructurasVariablesVar || NumeroPedidoVar.isEmpty())
        return;
    // The first customer-order line of the reference; a reference that
    // does not name one line changes nothing.
    const QStringList partes = NumeroPedidoVar.split(QLatin1Char('/'));
    bool r = false, l = false;
    const int registro = partes.value(0).trimmed().toInt(&r);
    const int linea = partes.value(1).trimmed().toInt(&l);
    if (!r || !l)
        return;
    c->ReadRows(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, CodigoComponente, CodigoRutaComponente, "
                               "NuevoComponente, CodigoRutaNuevoComponente, NuevoTipo, NuevaCantidad, NuevaOperacion, "
                               "DescuentoManual FROM COMPOPED WHERE NumeroRegistro = ? AND LineaRegistro = ? "
                               "ORDER BY NumeroRegistro, LineaRegistro, Linea"),
                {registro, linea}, 10, [&](const QVariant* v) {
                    TCambio ca;
                    ca.Articulo = NoNulo(v[0].toString().trimmed());
                    ca.Ruta = NoNulo(v[1].toString().trimmed());
                    ca.Componente = NoNulo(v[2].toString().trimmed());
                    ca.RutaComponente = NoNulo(v[3].toString().trimmed());
                    ca.NuevoComponente = NoNulo(v[4].toString().trimmed());
                    ca.RutaNuevoComponente = NoNulo(v[5].toString().trimmed());
                    ca.NuevoTipo = NoNulo(v[6].toString().trimmed());
                    ca.NuevaCantidad = fw::db::NumeroDeValor(v[7]);
                    ca.NuevaOperacion = static_cast<int>(fw::db::NumeroDeValor(v[8]));
                    ca.DescuentoManual = NoNulo(v[9].toString().trimmed());
                    cambios << ca;
                });
}

const TfPRODLANZ::TCambio* TfPRODLANZ::Cambio(const QString& Articulo, const QString& Ruta, const QString& Componente,
                                              const QString& RutaComponente) const
{
    for (const TCambio& ca : cambios)
        if (Iguales(ca.Articulo, Articulo) && Iguales(ca.Ruta, Ruta) && Iguales(ca.Componente, Componente)
            && Iguales(ca.RutaComponente, RutaComponente))
            return &ca;
    return nullptr;
}

const TfPRODLANZ::TCambio* TfPRODLANZ::CambioNuevo(const QString& Articulo, const QString& Ruta,
                                                   const QString& NuevoComponente,
                                                   const QString& RutaNuevoComponente) const
{
    for (const TCambio& ca : cambios)
        if (Iguales(ca.Articulo, Articulo) && Iguales(ca.Ruta, Ruta) && Iguales(ca.NuevoComponente, NuevoComponente)
            && Iguales(ca.RutaNuevoComponente, RutaNuevoComponente))
            return &ca;
    return nullptr;
}

void TfPRODLANZ::ComprobarCiclo(const QList<TNodo>& Nodos, int Padre, const QString& Articulo, const QString& Ruta)
{
    for (int i = Padre; i != 0; i = Nodos.at(i - 1).Padre)
        if (Iguales(Nodos.at(i - 1).Articulo, Articulo) && Iguales(Nodos.at(i - 1).Ruta, Ruta))
            Abortar(produccion::TextoEstructuraCiclica(Articulo, Ruta));
}

void TfPRODLANZ::ConstruirEstructura(QList<TNodo>& Nodos, const QString& Articulo, const QString& Ruta)
{
    Nodos.clear();
    TNodo raiz;
    raiz.Articulo = NoNulo(Articulo);
    raiz.Ruta = NoNulo(Ruta);
    raiz.Texto = Articulo + u';' + Ruta;
    Nodos << raiz;
    if (Articulo.isEmpty())
        return;
    LeerArbol(Articulo);
    AnadirHijos(Nodos, 1, true);
    // What the rows of every node need, read before they are made.
    QStringList articulos;
    for (const TNodo& n : Nodos)
        articulos << n.Articulo;
    LeerArticulos(articulos);
}

void TfPRODLANZ::AnadirHijos(QList<TNodo>& Nodos, int Indice, bool Expandir)
{
    const QString articulo = Nodos.at(Indice - 1).Articulo;
    const QString ruta = Nodos.at(Indice - 1).Ruta;
    const int nivel = Nodos.at(Indice - 1).Nivel;
    // A copy: reading the routes below adds to the cache.
    const QList<TLineaRuta> lineas = LineasRuta(articulo, ruta);
    for (const TLineaRuta& l : lineas) {
        TNodo h;
        h.Padre = Indice;
        h.Nivel = nivel + 1;
        h.Articulo = l.Componente;
        h.Ruta = l.RutaComponente;
        h.Secuencia = l.Secuencia;
        h.Cantidad = l.Cantidad;
        h.Tipo = l.Tipo;
        h.NumeroOperacion = l.NumeroOperacion;
        h.DescuentoManual = l.DescuentoManual;
        h.LineaRuta = true;
        h.Texto = l.Componente + u';' + l.RutaComponente + u';' + QString::number(l.Secuencia) + u';'
                  + TextoNumero(l.Cantidad) + u';' + l.Tipo;
        bool expandir = Expandir && Iguales(l.Tipo, kConjunto);
        bool unNivel = false;
        if (const TCambio* ca = Cambio(articulo, ruta, l.Componente, l.RutaComponente)) {
            const bool conjunto = Iguales(ca->NuevoTipo, kConjunto);
            const bool igual = Iguales(ca->NuevoComponente, l.Componente)
                               && Iguales(ca->RutaNuevoComponente, l.RutaComponente)
                               && conjunto == (expandir && !LineasRuta(l.Componente, l.RutaComponente).isEmpty());
            if (!igual && Iguales(ca->NuevoTipo, kPieza)) {
                h = TNodo();
                h.Padre = Indice;
                h.Nivel = nivel + 1;
                h.Articulo = ca->NuevoComponente;
                h.Texto = ca->NuevoComponente;
                expandir = false;
            } else if (!igual && conjunto) {
                // The sub-assembly put in its place brings its own route's
                // lines, one level, each with its quantity and kind.
                ComprobarCiclo(Nodos, Indice, ca->NuevoComponente, ca->RutaNuevoComponente);
                h = TNodo();
                h.Padre = Indice;
                h.Nivel = nivel + 1;
                h.Articulo = ca->NuevoComponente;
                h.Ruta = ca->RutaNuevoComponente;
                h.Texto = ca->NuevoComponente + u';' + ca->RutaNuevoComponente;
                expandir = false;
                unNivel = true;
            }
        }
        if (expandir)
            ComprobarCiclo(Nodos, Indice, h.Articulo, h.Ruta);
        Nodos << h;
        const int nuevo = static_cast<int>(Nodos.size());
        Nodos[Indice - 1].Hijos << nuevo;
        if (expandir || unNivel)
            AnadirHijos(Nodos, nuevo, expandir);
    }
}

void TfPRODLANZ::CalcularAcumulados(QList<TNodo>& Nodos) const
{
    for (int i = 0; i < Nodos.size(); ++i) {
        TNodo& n = Nodos[i];
        if (n.Padre == 0) {
            n.Acumulado = 1;
            continue;
        }
        const TNodo& p = Nodos.at(n.Padre - 1);
        const TCambio* ca = CambioNuevo(p.Articulo, p.Ruta, n.Articulo, n.Ruta);
        n.Acumulado = p.Acumulado * (ca ? ca->NuevaCantidad : n.Cantidad);
    }
}

void TfPRODLANZ::PasarAOutline(const QList<TNodo>& Nodos, TOutline& Outline)
{
    Outline.Clear();
    // The nodes stand in pre-order: a child is always added at the end of
    // its parent's subtree, so the outline's indexes are the nodes'.
    for (const TNodo& n : Nodos) {
        if (n.Padre == 0)
            Outline.Add(n.Texto);
        else
            Outline.AddChild(n.Padre, n.Texto);
    }
}
