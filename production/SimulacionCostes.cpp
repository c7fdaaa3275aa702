// The cost simulation's rows and totals: the structure, what it reads
// (many articles a statement) and the costing of each row.
#include "production/SimulacionCostes.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/ArbolComponentes.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

namespace simulacionCostes {

// Costs an article's structure for a number of units, giving one row per component and per
// operation, and adds the rows up. Calcular explodes the structure, has LeerDatos fill the lookup
// tables in batches, works out each node's quantity and then writes the rows, with CosteOperacion
// pricing the operations. Totales runs afterwards over the stored rows, so another choice of
// alternatives needs no new reading. The tables are keyed by lower-case codes where the code is
// text, and belong to a single calculation.
QString Texto(const QVariant& Valor)
{
    return Valor.isNull() ? QString() : Valor.toString().trimmed();
}

double Numero(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

// Extends the article and route key with the operation number, after a control character that
// keeps the number apart from the route. It groups the alternatives of one operation.
QString ClaveOperacion(const QString& Articulo, const QString& Ruta, int Numero)
{
    return produccion::TLecturasEstructura::Clave(Articulo, Ruta) + u'\x1f' + QString::number(Numero);
}

// "1" for the article, dots and the level below it, cut at 10 characters.
QString TextoNivel(int Nivel)
{
    // Level 1 gives "1" and level 3 gives "..3". From level 10 the cut reaches the number itself:
    // nine dots and "10" are 11 characters, so only the "1" is left.
    return (QString(Nivel - 1, u'.') + QString::number(Nivel)).left(10);
}

} // namespace simulacionCostes

using namespace simulacionCostes;

namespace produccion {

// Reads everything the costing looks up. Articulos are all the articles of the structure,
// Propietarios those with components, the only ones whose operations are needed. The operations
// come first because their rows supply the process, operator, supplier and operation codes that
// the later statements ask for.
void TSimulacionCostes::LeerDatos(const QStringList& Articulos, const QStringList& Propietarios)
{
    TLecturasEstructura lecturas(c);
    QVariantList codigos;
    for (const QString& a : Articulos)
        codigos << a;
    lecturas.LeerPorLotes(
        codigos,
        QStringLiteral("SELECT Codigo, Descripcion, PrecioStandard, PorcentajeDefectuosas FROM "
                       "ARTICULO WHERE Codigo IN (%1)"),
        4, [&](const QVariant* v) {
            // Keyed in lower case, so a component written with other capitals than its master
            // record is still found.
            articulos.insert(Texto(v[0]).toLower(), TArticulo{Texto(v[1]), Numero(v[2]), Numero(v[3])});
        });
    codigos.clear();
    for (const QString& a : Propietarios)
        codigos << a;
    QSet<QString> codigosProceso, codigosOperacion;
    QSet<int> codigosOperario;
    QSet<qlonglong> codigosProveedor;
    // Reads a row of either operation table through a running index, so the fields must be taken
    // in exactly the order of the SELECT. Alternatives have one more column, Linea, after the
    // operation number.
    const auto leerOperacion = [&](const QVariant* v, bool Alternativa) {
        TOperacion o;
        int i = 0;
        o.Articulo = Texto(v[i++]);
        o.Ruta = Texto(v[i++]);
        o.Numero = static_cast<int>(Numero(v[i++]));
        if (Alternativa)
            o.Linea = static_cast<int>(Numero(v[i++]));
        o.CodigoProceso = Texto(v[i++]);
        o.CodigoOperacion = Texto(v[i++]);
        o.Descripcion = Texto(v[i++]);
        o.UnidadTiempo = Texto(v[i++]);
        o.Tipo = Texto(v[i++]);
        o.CodigoOperario = static_cast<int>(Numero(v[i++]));
        o.PorcentajeDefectuosas = Numero(v[i++]);
        o.TiempoPreparacionPrev = Numero(v[i++]);
        o.TiempoEjecucionPrev = Numero(v[i++]);
        o.FactorConversionCompra = Numero(v[i++]);
        o.CantidadLote = Numero(v[i++]);
        o.Precio = Numero(v[i++]);
        codigosProceso.insert(o.CodigoProceso);
        // An operation without a code has no maximum activity to look up, so the blank is left
        // out.
        if (!o.CodigoOperacion.isEmpty())
            codigosOperacion.insert(o.CodigoOperacion);
        codigosOperario.insert(o.CodigoOperario);
        bool entero = false;
        // The process code is also the supplier code in external operations. Only a whole number
        // can name a supplier: "125" is collected, "TORNO" is not.
        const qlonglong proveedor = o.CodigoProceso.toLongLong(&entero);
        if (entero)
            codigosProveedor.insert(proveedor);
        if (Alternativa)
            alternativas[ClaveOperacion(o.Articulo, o.Ruta, o.Numero)] << o;
        else
            operaciones[TLecturasEstructura::Clave(o.Articulo, o.Ruta)] << o;
    };
    // Shared by both statements, so a column added here needs its read in leerOperacion and higher
    // column counts below: 3 key columns and these 12 make 15, and Linea makes 16.
    const QString columnas = QStringLiteral(
        "CodigoProceso, CodigoOperacion, Descripcion, UnidadTiempo, TipoOperacion, CodigoOperario, "
        "PorcentajeDefectuosas, TiempoPreparacionPrev, TiempoEjecucionPrev, FactorConversionCompra, CantidadLote, "
        "Precio");
    lecturas.LeerPorLotes(codigos,
                          QStringLiteral("SELECT CodigoArticulo, CodigoRuta, NumeroOperacion, ") + columnas
                              + QStringLiteral(" FROM OPERCION WHERE CodigoArticulo IN (%1) ORDER BY CodigoArticulo, "
                                               "CodigoRuta, NumeroOperacion"),
                          15, [&](const QVariant* v) { leerOperacion(v, false); });
    lecturas.LeerPorLotes(codigos,
                          QStringLiteral("SELECT CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, ") + columnas
                              + QStringLiteral(" FROM OPERALT WHERE CodigoArticulo IN (%1) ORDER BY CodigoArticulo, "
                                               "CodigoRuta, NumeroOperacion, Linea"),
                          16, [&](const QVariant* v) { leerOperacion(v, true); });
    codigos.clear();
    for (const QString& p : codigosProceso)
        codigos << p;
    lecturas.LeerPorLotes(
        codigos,
        QStringLiteral("SELECT Codigo, Descripcion, Abreviatura, TarifaCTS, TarifaCVS FROM PROCESO "
                       "WHERE Codigo IN (%1)"),
        5, [&](const QVariant* v) {
            procesos.insert(Texto(v[0]).toLower(), TProceso{Texto(v[1]), Texto(v[2]), Numero(v[3]), Numero(v[4])});
        });
    codigos.clear();
    for (int o : codigosOperario)
        codigos << o;
    lecturas.LeerPorLotes(codigos, QStringLiteral("SELECT Codigo, TarifaHoraria FROM OPERARIO WHERE Codigo IN (%1)"), 2,
                          [&](const QVariant* v) { operarios.insert(static_cast<int>(Numero(v[0])), Numero(v[1])); });
    codigos.clear();
    for (qlonglong p : codigosProveedor)
        codigos << p;
    lecturas.LeerPorLotes(codigos,
                          QStringLiteral("SELECT Codigo, Nombre, CodigoMoneda FROM PROVEEDR WHERE Codigo IN (%1)"), 3,
                          [&](const QVariant* v) {
                              proveedores.insert(static_cast<qlonglong>(Numero(v[0])),
                                                 TProveedor{Texto(v[1]), static_cast<int>(Numero(v[2])), 0});
                          });
    // The rate of each supplier's currency, as the program keeps it.
    QHash<int, double> cambios;
    // Walks the suppliers by reference to store the rate in each, asking for each currency once.
    // Without ModuloDatos the rate is 0, which CosteOperacion treats as no rate and replaces by 1.
    for (TProveedor& p : proveedores) {
        if (!cambios.contains(p.Moneda))
            cambios.insert(p.Moneda, ModuloDatos ? ModuloDatos->CambioMoneda(p.Moneda) : 0);
        p.Cambio = cambios.value(p.Moneda);
    }
    // The operation codes that exist, each with its maximum costing
    // activity.
    codigos.clear();
    for (const QString& o : codigosOperacion)
        codigos << o;
    QStringList existentes;
    lecturas.LeerPorLotes(codigos, QStringLiteral("SELECT Codigo FROM CODIGOOP WHERE Codigo IN (%1)"), 1,
                          [&](const QVariant* v) { existentes << Texto(v[0]); });
    // Runs after the read has ended, so ActividadMaximaCosto is not called from inside a row
    // callback. A 0 here means no limit to CosteOperacion.
    for (const QString& o : existentes)
        maximosCodigo.insert(o.toLower(), MDProduccion ? MDProduccion->ActividadMaximaCosto(o) : 0);
}

// The standard price comes from the articles already read. The average and last purchase prices
// are asked of the warehouse article by article and remembered, since an article may appear in
// several branches.
double TSimulacionCostes::PrecioMaterial(const QString& Articulo, const TOpcionesSimulacion& Opciones)
{
    if (Opciones.Precio == TOpcionesSimulacion::PrecioStandard)
        return articulos.value(Articulo.toLower()).PrecioStandard;
    // The key does not say which kind of price was stored, so the cache holds for one set of
    // options only; Calcular empties it at each run.
    const auto it = preciosMaterial.constFind(Articulo.toLower());
    if (it != preciosMaterial.constEnd())
        return it.value();
    double precio = 0;
    if (MDAlmacen)
        precio = Opciones.Precio == TOpcionesSimulacion::PrecioMedio
                     ? MDAlmacen->PrecioMedio(Articulo)
                     : MDAlmacen->UltimoPrecioCompra(Articulo, QString());
    preciosMaterial.insert(Articulo.toLower(), precio);
    return precio;
}

// Returns false only for a structure that contains itself, and then no rows are left. A structure
// without components is a success with no rows.
bool TSimulacionCostes::Calcular(const QString& Articulo, const QString& Ruta, const TOpcionesSimulacion& Opciones)
{
    // Everything from the previous run goes before the first possible return, so a failed run
    // cannot show old rows, and prices taken under other options are not reused.
    filas.clear();
    nodos = 0;
    articulos.clear();
    operaciones.clear();
    alternativas.clear();
    procesos.clear();
    operarios.clear();
    maximosCodigo.clear();
    proveedores.clear();
    preciosMaterial.clear();
    TLecturasEstructura lecturas(c);
    TExplosionEstructura arbol;
    TOpcionesExplosion explosion;
    explosion.SoloConjuntos = Opciones.SoloConjuntos;
    explosion.RechazarCiclos = true;
    if (arbol.Construir(lecturas, Articulo, Ruta, explosion) == TFinExplosion::Ciclica)
        return false;
    nodos = arbol.Cuenta();
    // An article whose route has no components gives no rows.
    if (nodos <= 1)
        return true;
    actividadStandard = MDProduccion ? MDProduccion->ActividadStandard() : 0;
    incluirDesperdicio =
        MDProduccion
        && MDProduccion->ParametroProduccion(QStringLiteral("IncluirDesperdicioEnCoste")) == QLatin1String("SI");
    monedaBase = ModuloDatos && ModuloDatos->ParamGenerales && ModuloDatos->ParamGenerales->Active()
                     ? ModuloDatos->ParamGenerales->FieldByName(QStringLiteral("CodigoMonedaBase"))->AsInteger()
                     : 0;
    // An article used in several places is read once, compared without regard to case. Those with
    // children are also gathered as owners of operations.
    QStringList todos, propietarios;
    QSet<QString> vistos, vistosPropietarios;
    for (const TNodoEstructura& n : arbol.Nodos()) {
        if (!vistos.contains(n.Articulo.toLower())) {
            vistos.insert(n.Articulo.toLower());
            todos << n.Articulo;
        }
        if (!n.Hijos.isEmpty() && !vistosPropietarios.contains(n.Articulo.toLower())) {
            vistosPropietarios.insert(n.Articulo.toLower());
            propietarios << n.Articulo;
        }
    }
    LeerDatos(todos, propietarios);

    // The quantity of each node per unit of the article, parents first.
    QList<double> cantidades(arbol.Cuenta(), 0);
    // Orden gives parents first, so the parent's quantity is final when a child multiplies it.
    // With a parent at 2, a child needing 3 each and 10% defective, the child gets 6 and then 6.6,
    // and its own children start from 6.6. The loss therefore accumulates down the branch.
    for (int i : arbol.Orden()) {
        const TNodoEstructura& n = arbol.Nodos().at(i);
        double q = n.Padre < 0 ? 1 : cantidades.at(n.Padre) * n.Cantidad;
        if (Opciones.IncluirDefectuosas) {
            const double porcentaje = articulos.value(n.Articulo.toLower()).PorcentajeDefectuosas;
            if (porcentaje > 0)
                q += q * porcentaje / 100;
        }
        cantidades[i] = q;
    }

    int linea = 1;
    // Takes the row by value and numbers it, so the line numbers run from 1 in display order,
    // description rows included.
    const auto anadir = [&](TFilaSimulacion f) {
        f.Linea = linea++;
        filas << f;
    };
    for (int i : arbol.Orden()) {
        const TNodoEstructura& n = arbol.Nodos().at(i);
        TFilaSimulacion f;
        f.Nivel = TextoNivel(n.Nivel);
        f.Codigo = n.Articulo;
        const auto articulo = articulos.constFind(n.Articulo.toLower());
        // An article missing from the master still gets its row, but without description, quantity
        // or price from here.
        if (articulo != articulos.constEnd()) {
            f.Descripcion = articulo->Descripcion;
            f.Cantidad = cantidades.at(i) * Opciones.Unidades;
            // An assembly costs what its rows below cost.
            f.Precio = n.Padre < 0 || !n.Hijos.isEmpty() ? 0 : PrecioMaterial(n.Articulo, Opciones);
        }
        // A node without children is a piece and one with children a component; the root and waste
        // lines replace this text below.
        f.Observacion = n.Hijos.isEmpty() ? QStringLiteral("Pieza") : QStringLiteral("Componente");
        if (n.Padre < 0) {
            f.Observacion = QStringLiteral("Conjunto");
            f.CodigoArticulo = n.Articulo;
            f.CodigoRuta = n.Ruta;
        } else {
            // A component row carries the article and route of its parent, the structure line it
            // comes from, while the root carries its own.
            const TNodoEstructura& padre = arbol.Nodos().at(n.Padre);
            f.CodigoArticulo = padre.Articulo;
            f.CodigoRuta = padre.Ruta;
            f.NumeroSecuencia = n.Secuencia;
            if (n.Tipo.compare(QLatin1String("Desperdicio"), Qt::CaseInsensitive) == 0) {
                f.Observacion = QStringLiteral("Desperdicio");
                f.EsDesperdicio = QStringLiteral("SI");
            }
        }
        f.Importe = f.Cantidad * f.Precio;
        anadir(f);
        // Operations were read only for articles with children, so a leaf ends here.
        if (n.Hijos.isEmpty())
            continue;
        // The assembly's operations, each followed by its alternatives.
        for (const TOperacion& op : operaciones.value(TLecturasEstructura::Clave(n.Articulo, n.Ruta))) {
            // The variants are pointers to op and into alts, so alts has to stay a named list that
            // lives through the loop below. The main operation goes first and its alternatives
            // follow in Linea order, as the statement sorted them.
            QList<const TOperacion*> variantes{&op};
            const QList<TOperacion> alts = alternativas.value(ClaveOperacion(op.Articulo, op.Ruta, op.Numero));
            for (const TOperacion& a : alts)
                variantes << &a;
            for (const TOperacion* v : variantes) {
                TFilaSimulacion o;
                o.CodigoArticulo = n.Articulo;
                o.CodigoRuta = n.Ruta;
                QString propia;
                // The quantity passed is per unit of the finished article; CosteOperacion
                // multiplies it by the units simulated.
                CosteOperacion(*v, cantidades.at(i), Opciones, o, propia);
                anadir(o);
                if (propia.isEmpty())
                    continue;
                // The operation's own description goes on a second row. It repeats the article,
                // route, operation and alternative, so that a choice among alternatives treats
                // both rows alike.
                TFilaSimulacion d;
                d.Descripcion = propia;
                d.NumeroOperacion = o.NumeroOperacion;
                d.OpAlternativa = o.OpAlternativa;
                if (v->Linea > 0)
                    d.Codigo = QString(7, u' ') + QStringLiteral(" (Alt ") + QString::number(v->Linea) + u')';
                d.CodigoArticulo = n.Articulo;
                d.CodigoRuta = n.Ruta;
                anadir(d);
            }
        }
    }
    return true;
}

// Costs the operation first as in-house work, time multiplied by an hourly rate. For external work
// it then replaces quantity, code, price and amount with the purchase figures. The operation's own
// description goes back separately because Fila.Descripcion holds the name of the process or
// supplier.
void TSimulacionCostes::CosteOperacion(const TOperacion& Op, double UnidadesComponente,
                                       const TOpcionesSimulacion& Opciones, TFilaSimulacion& Fila,
                                       QString& DescripcionPropia)
{
    const double x = UnidadesComponente;
    // A defective percentage of 5 makes this 1.05, so the work covers the pieces that will be
    // lost.
    const double f = Opciones.IncluirDefectuosas ? 1 + Op.PorcentajeDefectuosas / 100 : 1;
    const QString numero = QString::number(Op.Numero);
    const QString alternativa = Op.Linea > 0 ? QStringLiteral(" (Alt ") + QString::number(Op.Linea) + u')' : QString();
    Fila.OpAlternativa = Op.Linea > 0 ? QString::number(Op.Linea) : QString();
    Fila.NumeroOperacion = numero;
    DescripcionPropia = Op.Descripcion;
    // The display code marks an alternative even when its centre is gone,
    // so that the filter and the colours know it.
    Fila.Codigo = QString(5, u' ') + numero + alternativa + QStringLiteral(" / ");
    Fila.Precio = 0;
    const auto proceso = procesos.constFind(Op.CodigoProceso.toLower());
    if (proceso != procesos.constEnd()) {
        Fila.Codigo += proceso->Abreviatura;
        Fila.Descripcion = proceso->Descripcion;
        Fila.Precio = Opciones.Tarifa == TOpcionesSimulacion::TarifaCVS ? proceso->TarifaCVS : proceso->TarifaCTS;
    }
    // The operator's hourly rate is added to that of the process; an unknown operator adds
    // nothing.
    if (const auto operario = operarios.constFind(Op.CodigoOperario); operario != operarios.constEnd())
        Fila.Precio += operario.value();
    double actividad = Opciones.Actividad;
    // The activity asked for is capped by the maximum of the operation code: 130 with a maximum of
    // 120 is costed at 120. A maximum of 0 sets no cap.
    if (const auto maximo = maximosCodigo.constFind(Op.CodigoOperacion.toLower()); maximo != maximosCodigo.constEnd())
        if (maximo.value() > 0 && maximo.value() < actividad)
            actividad = maximo.value();
    // Scales the planned times to the activity used. With a standard of 100 and an activity of
    // 125, k is 0.8 and the work takes 80% of the planned time.
    const double k = FloatValido(actividadStandard / actividad, 0);
    // "P/Hora" states pieces per hour, so the units are divided by it: 100 units at 50 take 2
    // hours. In the other units the value is time per piece and is multiplied: 100 units at 0.02
    // also give 2.
    if (Op.UnidadTiempo == QLatin1String("P/Hora"))
        Fila.Cantidad = k * FloatValido(Opciones.Unidades * x * f / Op.TiempoEjecucionPrev, 0);
    else
        Fila.Cantidad = FloatValido(k * Op.TiempoEjecucionPrev * Opciones.Unidades * x * f, 0);
    Fila.Observacion = QStringLiteral("Ejecucion");
    // Preparation happens once, so it is scaled by k but not by the units.
    Fila.TiempoPreparacion = FloatValido(k * Op.TiempoPreparacionPrev, 0);
    Fila.Importe = Fila.Precio * (Fila.Cantidad + Fila.TiempoPreparacion);
    if (Op.Tipo != QLatin1String("Externa"))
        return;
    // Bought work: the supplier's price per unit made or per batch.
    bool entero = false;
    const qlonglong proveedor = Op.CodigoProceso.toLongLong(&entero);
    const auto p = entero ? proveedores.constFind(proveedor) : proveedores.constEnd();
    // The rate stays 1 for an unknown supplier, for one in the base currency and for a currency
    // without a positive rate.
    double cambio = 1;
    if (p != proveedores.constEnd() && p->Moneda != monedaBase && p->Cambio > 0)
        cambio = p->Cambio;
    // External work counts units and not time, so k plays no part.
    Fila.Cantidad = Opciones.Unidades * x * f;
    Fila.Codigo = QString(4, u' ') + numero + alternativa + QStringLiteral(" / EXT");
    const double factor = Op.FactorConversionCompra > 0 ? Op.FactorConversionCompra : 1;
    Fila.Precio = 0;
    // The specification is looked up with the quantity in units, so this must come before the
    // rounding to batches below. The first value of the answer is the price.
    if (MDAlmacen && entero) {
        const TMDAlmacen::TEspecificacion e =
            MDAlmacen->MirarEspecificacionRangoOperacion(static_cast<int>(proveedor), Op.Articulo, Op.Ruta, Op.Numero,
                                                         0, 0, TMDAlmacen::Hoy(), Fila.Cantidad, cambio, Op.Linea);
        if (e && !e->isEmpty())
            Fila.Precio = Numero(e->first());
    }
    // No specification, or one priced at 0, leaves the price written on the operation itself.
    if (Fila.Precio == 0)
        Fila.Precio = Op.Precio;
    Fila.EsExterior = QStringLiteral("SI");
    Fila.Observacion = QStringLiteral("Exterior");
    if (!Op.CodigoProceso.isEmpty() && p != proveedores.constEnd())
        Fila.Descripcion = p->Nombre;
    // With a batch size the quantity becomes a number of whole batches: 250 units in batches of
    // 100 count as 3, and the price is then per batch.
    if (Op.CantidadLote > 0)
        Fila.Cantidad = std::ceil(Fila.Cantidad / Op.CantidadLote);
    Fila.Importe = Fila.Precio * Fila.Cantidad * factor;
}

// Each choice is written "article|route|operation|alternative", and the first entry for the
// operation decides. "A|R1|10|2" takes alternative 2 of operation 10 and leaves out the main one;
// with the last part empty or absent the main one is taken. An operation without an entry counts
// by its main version. The comparison is case-sensitive, so the parts must be written as in the
// rows.
bool TSimulacionCostes::OperacionSeleccionada(const QStringList& Elegidas, const QString& Articulo, const QString& Ruta,
                                              const QString& NumeroOperacion, const QString& OpAlternativa)
{
    for (const QString& e : Elegidas) {
        const QStringList p = e.split(u'|');
        if (p.value(0) == Articulo && p.value(1) == Ruta && p.value(2) == NumeroOperacion)
            return p.value(3) == OpAlternativa;
    }
    return OpAlternativa.isEmpty();
}

// Adds up the rows of the last Calcular, whose waste setting it also uses. Only one version of
// each operation counts, the one Elegidas selects.
TTotalesSimulacion TSimulacionCostes::Totales(const QStringList& Elegidas) const
{
    TTotalesSimulacion t;
    for (const TFilaSimulacion& f : filas) {
        if (f.EsComponente()) {
            if (f.EsDesperdicio != QLatin1String("SI")) {
                t.CostoMaterial += f.Importe;
                // When waste is not included in the cost, its rows change neither total.
                t.CostoTotal += f.Importe;
            } else if (incluirDesperdicio) {
                // The waste's value is credited.
                t.CostoMaterial -= f.Importe;
                t.CostoTotal -= f.Importe;
            }
            continue;
        }
        if (!OperacionSeleccionada(Elegidas, f.CodigoArticulo, f.CodigoRuta, f.NumeroOperacion, f.OpAlternativa))
            continue;
        t.TiempoPreparacion += f.TiempoPreparacion;
        t.CostoPreparacion += f.TiempoPreparacion * f.Precio;
        // In external rows Cantidad holds units or batches, so it must not be added to the
        // execution time; their amount goes to the external cost.
        if (f.EsExterior != QLatin1String("SI")) {
            t.TiempoEjecucion += f.Cantidad;
            t.CostoEjecucion += f.Cantidad * f.Precio;
        } else {
            t.CostoExterior += f.Importe;
        }
        t.CostoTotal += f.Importe;
    }
    return t;
}

} // namespace produccion
