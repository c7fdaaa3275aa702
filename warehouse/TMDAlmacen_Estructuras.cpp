// Component structures and material availability: the full structure of
// an article for a routing, possibly changed for one customer-order line
// (variable structures), with the quantity of each component per unit of
// the article; and whether the foreseeable stock covers the materials of a
// quantity to manufacture.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TOutline.h"

#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

#include <QHash>

using namespace consultasAlmacen;

namespace tmdAlmacenEstructuras {

QString CampoNodo(const QString& Texto, int Indice)
{
    return Texto.section(u';', Indice, Indice);
}

// A change of one customer-order line's structure (COMPOPED).
struct TVariacion {
    bool Existe = false;
    QString NuevoComponente;
    QString CodigoRutaNuevoComponente;
    QString NuevoTipo;
    double NuevaCantidad = 0;
    bool HayCantidad = false;
    int NuevaOperacion = 0;
};

// A guard against variations that change one another for ever.
constexpr int kMaximoCambiosVariaciones = 10000;

// The component row of a parent's article and routing at a sequence.
struct TFilaComponente {
    bool Existe = false;
    double Cantidad = 0;
    QString Tipo;
    int NumeroOperacion = 0;
};

} // namespace tmdAlmacenEstructuras

using namespace tmdAlmacenEstructuras;

void TMDAlmacen::ConstruyeEstructuraComponentes(const QString& CodigoArticulo, const QString& CodigoRuta,
                                                const QString& NumeroPedido, const QString& Modo,
                                                bool IncluirEstructurasVariables, TOutline& Outline,
                                                QStringList& ListaDatos)
{
    // Both tables must be readable, or nothing is built.
    bool correcta = false;
    Filas(this, QStringLiteral("SELECT CodigoArticulo FROM COMPONEN WHERE CodigoArticulo = ? LIMIT 1"),
          {CodigoArticulo}, &correcta);
    if (!correcta)
        return;
    Filas(this, QStringLiteral("SELECT CodigoArticulo FROM COMPOPED WHERE CodigoArticulo = ? LIMIT 1"),
          {CodigoArticulo}, &correcta);
    if (!correcta)
        return;
    CreaOutlineArticulo(CodigoArticulo, CodigoRuta, Modo, Outline);

    const bool variables = IncluirEstructurasVariables && !NumeroPedido.trimmed().isEmpty();
    const int registro = NumeroPedido.section(u'/', 0, 0).trimmed().toInt();
    const int lineaRegistro = NumeroPedido.section(u'/', 1, 1).trimmed().toInt();
    const auto variacion = [&](int Indice) {
        TVariacion v;
        if (!variables || Indice <= 1)
            return v;
        const QString padre = Outline.Text(Outline.Parent(Indice));
        const QString nodo = Outline.Text(Indice);
        QString condicion;
        QVariantList valores{registro, lineaRegistro, CampoNodo(padre, 0)};
        CampoIgual(QStringLiteral("CodigoRuta"), CampoNodo(padre, 1), condicion, valores);
        condicion += QStringLiteral(" AND CodigoComponente = ?");
        valores << CampoNodo(nodo, 0);
        CampoIgual(QStringLiteral("CodigoRutaComponente"), CampoNodo(nodo, 1), condicion, valores);
        const QList<QVariantList> filas =
            Filas(this,
                  QStringLiteral("SELECT NuevoComponente, CodigoRutaNuevoComponente, NuevoTipo, NuevaCantidad, "
                                 "NuevaOperacion FROM COMPOPED WHERE NumeroRegistro = ? AND LineaRegistro = ? "
                                 "AND CodigoArticulo = ?")
                      + condicion + QStringLiteral(" LIMIT 1"),
                  valores);
        if (filas.isEmpty())
            return v;
        const QVariantList& f = filas.first();
        v.Existe = true;
        v.NuevoComponente = f.value(0).toString().trimmed();
        v.CodigoRutaNuevoComponente = f.value(1).toString().trimmed();
        v.NuevoTipo = f.value(2).toString().trimmed();
        v.HayCantidad = f.value(3).isValid() && !f.value(3).isNull() && Numero(f.value(3)) != 0;
        v.NuevaCantidad = Numero(f.value(3));
        v.NuevaOperacion = static_cast<int>(Numero(f.value(4)));
        return v;
    };

    // Variable structures: passes from the second node until one changes
    // nothing; a change starts the pass again.
    // The variations applied, by the parent's text and the node's new
    // text: a replaced node no longer names the component its variation was
    // written for, yet its quantity, type and operation are the variation's.
    QHash<QString, TVariacion> aplicadas;
    const auto claveNodo = [&](int Indice) {
        return Outline.Text(Outline.Parent(Indice)) + u'\n' + Outline.Text(Indice);
    };
    if (variables) {
        int cambios = 0;
        bool cambiado = true;
        while (cambiado && cambios < kMaximoCambiosVariaciones) {
            cambiado = false;
            for (int i = 2; i <= Outline.ItemsCount(); ++i) {
                const TVariacion v = variacion(i);
                if (!v.Existe)
                    continue;
                const QString nodo = Outline.Text(i);
                const bool conjunto = v.NuevoTipo.compare(QLatin1String("Conjunto"), Qt::CaseInsensitive) == 0;
                if (v.NuevoComponente == CampoNodo(nodo, 0) && v.CodigoRutaNuevoComponente == CampoNodo(nodo, 1)
                    && Outline.HasItems(i) == conjunto)
                    continue;
                if (v.NuevoTipo.compare(QLatin1String("Pieza"), Qt::CaseInsensitive) == 0) {
                    Outline.DeleteChildren(i);
                    Outline.SetText(i, v.NuevoComponente);
                } else if (conjunto) {
                    Outline.DeleteChildren(i);
                    Outline.SetText(i, v.NuevoComponente + u';' + v.CodigoRutaNuevoComponente);
                    QString condicion;
                    QVariantList valores{v.NuevoComponente};
                    CampoIgual(QStringLiteral("CodigoRuta"), v.CodigoRutaNuevoComponente, condicion, valores);
                    for (const QVariantList& f :
                         Filas(this,
                               QStringLiteral("SELECT CodigoComponente, CodigoRutaComponente FROM COMPONEN "
                                              "WHERE CodigoArticulo = ?")
                                   + condicion + QStringLiteral(" ORDER BY NumeroSecuencia"),
                               valores))
                        Outline.AddChild(i, f.value(0).toString().trimmed() + u';' + f.value(1).toString().trimmed());
                } else {
                    continue;
                }
                aplicadas.insert(claveNodo(i), v);
                ++cambios;
                cambiado = true;
                break;
            }
        }
    }

    // The component row of a node: its parent's article and routing and
    // its own sequence. A parent's rows are read once, however many times
    // it stands in the tree.
    QHash<QString, QHash<int, TFilaComponente>> filasPadre;
    const auto filaComponente = [&](int Indice) {
        const QString padre = Outline.Text(Outline.Parent(Indice));
        const QString secuencia = CampoNodo(Outline.Text(Indice), 2);
        bool esNumero = false;
        const int numeroSecuencia = secuencia.toInt(&esNumero);
        if (!esNumero)
            return TFilaComponente();
        const QString clave = CampoNodo(padre, 0) + u'\n' + CampoNodo(padre, 1);
        auto it = filasPadre.find(clave);
        if (it == filasPadre.end()) {
            QString condicion;
            QVariantList valores{CampoNodo(padre, 0)};
            CampoIgual(QStringLiteral("CodigoRuta"), CampoNodo(padre, 1), condicion, valores);
            QHash<int, TFilaComponente> filas;
            for (const QVariantList& f :
                 Filas(this,
                       QStringLiteral("SELECT NumeroSecuencia, Cantidad, Tipo, NumeroOperacion FROM COMPONEN "
                                      "WHERE CodigoArticulo = ?")
                           + condicion + QStringLiteral(" ORDER BY NumeroSecuencia"),
                       valores)) {
                const int n = static_cast<int>(Numero(f.value(0)));
                if (filas.contains(n))
                    continue; // the first row of a sequence stands
                TFilaComponente c;
                c.Existe = true;
                c.Cantidad = Numero(f.value(1));
                c.Tipo = f.value(2).toString().trimmed();
                c.NumeroOperacion = static_cast<int>(Numero(f.value(3)));
                filas.insert(n, c);
            }
            it = filasPadre.insert(clave, filas);
        }
        return it->value(numeroSecuencia);
    };

    // Quantities per unit of the root, in outline order (a parent comes
    // before its children).
    const int n = Outline.ItemsCount();
    QList<double> cantidades(n, 0);
    QStringList tipos(n, QStringLiteral("Pieza"));
    QList<int> operaciones(n, 0);
    if (n > 0)
        cantidades[0] = 1;
    for (int i = 2; i <= n; ++i) {
        const double padre = cantidades.at(Outline.Parent(i) - 1);
        TVariacion v = variacion(i);
        if (!v.Existe)
            v = aplicadas.value(claveNodo(i));
        const TFilaComponente c = filaComponente(i);
        // A node put in by a variation carries no sequence: its quantity is
        // the variation's, else none.
        const double porUnidad = v.Existe && v.HayCantidad ? v.NuevaCantidad : (c.Existe ? c.Cantidad : 0);
        cantidades[i - 1] = padre * porUnidad;
        if (c.Existe) {
            if (!c.Tipo.isEmpty())
                tipos[i - 1] = c.Tipo;
            operaciones[i - 1] = c.NumeroOperacion;
        }
        if (v.Existe) {
            if (!v.NuevoTipo.isEmpty())
                tipos[i - 1] = v.NuevoTipo;
            operaciones[i - 1] = v.NuevaOperacion;
        }
    }
    ListaDatos.clear();
    for (int i = 1; i <= n; ++i)
        ListaDatos << (i == 1 ? QStringLiteral("1")
                              : fw::NumeroGeneralRegional(cantidades.at(i - 1)) + u'|' + tipos.at(i - 1) + u'|'
                                    + QString::number(operaciones.at(i - 1)));
}

bool TMDAlmacen::HayMaterialesDisponibles(const QString& CodigoArticulo, const QString& CodigoRuta,
                                          const QString& CodigoAlmacen, double Cantidad, QString& ListaMateriales)
{
    ListaMateriales.clear();
    TOutline outline;
    QStringList datos;
    ConstruyeEstructuraComponentes(CodigoArticulo, CodigoRuta, QString(), QStringLiteral("Normal"), false, outline,
                                   datos);
    const bool porAlmacen = ControlAlmacenes() && !CodigoAlmacen.isEmpty();
    bool hay = true;
    // Only the leaves are materials: a sub-assembly is covered by its own
    // components, and the article itself is what is being made.
    for (int i = 2; i <= outline.ItemsCount(); ++i) {
        if (outline.HasItems(i))
            continue;
        const QString linea = datos.value(i - 1);
        const double porUnidad = TextoAFloatDef(linea.section(u'|', 0, 0));
        const QString componente = CampoNodo(outline.Text(i), 0);
        const double stock = porAlmacen ? StockAlmacen(componente, CodigoAlmacen) : StockArticulo(componente);
        const double disponible = stock + CantidadPteRecibir(componente) + PendienteFabricacion(componente)
                                  - ReservadoFabricacion(componente) - CantidadPteEnviar(componente);
        if (disponible < Cantidad * porUnidad) {
            hay = false;
            // The line names the component, so that whoever reads the list
            // knows which material is short.
            ListaMateriales += componente + u'|' + linea + QStringLiteral("\r\n");
        }
    }
    return hay;
}
