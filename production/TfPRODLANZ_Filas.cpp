// The rows of a launched order: the component lines under each
// manufactured node (CORDEN), the operations of their routes (OORDEN, one
// row per article and operation, the quantities of every use added), their
// alternatives (OORDALT) with the rates of each, and the inspection reports
// of internal operations.
#include "production/TfPRODLANZ.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <cmath>

namespace tfPRODLANZFilas {

const QString kConjuntoFilas = QStringLiteral("Conjunto");
const QString kPiezaFilas = QStringLiteral("Pieza");
const QString kTodosLosNiveles = QStringLiteral("Todos los Niveles");
const QString kExterna = QStringLiteral("Externa");
const QString kInterna = QStringLiteral("Interna");
constexpr int kSecuenciaMaxima = 32767;

// The columns of a route operation (OPERCION) and of an alternative
// (OPERALT, with its line) the order copies.
const QStringList kColumnasOperacion{QStringLiteral("CodigoArticulo"),
                                     QStringLiteral("NumeroOperacion"),
                                     QStringLiteral("CodigoOperacion"),
                                     QStringLiteral("CodigoProceso"),
                                     QStringLiteral("Descripcion"),
                                     QStringLiteral("DescripcionAmpliada"),
                                     QStringLiteral("FactorConversionCompra"),
                                     QStringLiteral("CantidadLote"),
                                     QStringLiteral("TipoOperacion"),
                                     QStringLiteral("TiempoPreparacionPrev"),
                                     QStringLiteral("TiempoEjecucionPrev"),
                                     QStringLiteral("Precio"),
                                     QStringLiteral("CodigoOperario"),
                                     QStringLiteral("UnidadTiempo"),
                                     QStringLiteral("PorcentajeDefectuosas"),
                                     QStringLiteral("OperacionCronometrada"),
                                     QStringLiteral("CodigoGama"),
                                     QStringLiteral("CodigoUtillaje"),
                                     QStringLiteral("OperacionPERT"),
                                     QStringLiteral("NivelSolapamiento"),
                                     QStringLiteral("TextoAviso"),
                                     QStringLiteral("Linea")};

QVariant Columna(const QVariantList& Fila, const QString& Nombre)
{
    return Fila.value(kColumnasOperacion.indexOf(Nombre));
}

QString TextoColumna(const QVariantList& Fila, const QString& Nombre)
{
    const QString texto = Columna(Fila, Nombre).toString();
    return texto.isNull() ? QStringLiteral("") : texto;
}

double NumeroColumna(const QVariantList& Fila, const QString& Nombre)
{
    return fw::db::NumeroDeValor(Columna(Fila, Nombre));
}

QString ClaveFilas(const QString& A, const QString& B)
{
    return A.toLower() + u'\x1f' + B.toLower();
}

// The rows of a statement over the columns above (the first Columnas of
// them).
bool LeerOperaciones(fw::db::TDbConnection& C, const QString& Sentencia, const QVariantList& Valores, int Columnas,
                     QList<QVariantList>& Filas)
{
    return C.ReadRows(Sentencia, Valores, Columnas, [&](const QVariant* v) {
        QVariantList f;
        for (int i = 0; i < Columnas; ++i)
            f << v[i];
        Filas << f;
    });
}

} // namespace tfPRODLANZFilas

using namespace tfPRODLANZFilas;

int TfPRODLANZ::SiguienteSecuencia(int& Secuencia)
{
    Secuencia += IntervaloSecuencia();
    if (Secuencia > kSecuenciaMaxima)
        Abortar(QStringLiteral("¡La orden ") + QString::number(NumeroOrdenVar)
                + QStringLiteral(" supera el número máximo de secuencias (32767)!"));
    return Secuencia;
}

QString TfPRODLANZ::DescripcionArticulo(const QString& Codigo)
{
    const QString clave = Codigo.toLower();
    auto it = descripciones.find(clave);
    if (it == descripciones.end())
        it = descripciones.insert(
            clave,
            NoNulo(
                c->Scalar(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {Codigo}).toString()));
    return it.value();
}

void TfPRODLANZ::GrabarComponentes(const QList<TNodo>& Nodos, int Indice)
{
    if (Nodos.size() <= 1)
        return;
    const TNodo& p = Nodos.at(Indice - 1);
    int secuencia = 0;
    for (const int hijo : p.Hijos) {
        const TNodo& q = Nodos.at(hijo - 1);
        const QString claveRuta = ClaveFilas(q.Articulo, q.Ruta);
        auto v = versionesRuta.find(claveRuta);
        if (v == versionesRuta.end())
            v = versionesRuta.insert(
                claveRuta, NoNulo(c->Scalar(QStringLiteral("SELECT Version FROM RUTA WHERE CodigoArticulo = ? "
                                                           "AND CodigoRuta = ? ORDER BY CodigoArticulo, Version, "
                                                           "CodigoRuta LIMIT 1"),
                                            {q.Articulo, q.Ruta})
                                      .toString()));
        QString version = v.value();
        SiguienteSecuencia(secuencia);
        QString tipo = kPiezaFilas, descuento = QStringLiteral("");
        int operacion = 0;
        if (q.LineaRuta) {
            tipo = q.Tipo;
            operacion = q.NumeroOperacion;
            descuento = q.DescuentoManual;
            if (tipo.compare(kConjuntoFilas, Qt::CaseInsensitive) != 0)
                version = q.Ruta;
        }
        if (const TCambio* ca = Cambio(p.Articulo, p.Ruta, q.Articulo, q.Ruta)) {
            tipo = ca->NuevoTipo;
            operacion = ca->NuevaOperacion;
            descuento = ca->DescuentoManual;
            if (tipo.compare(kConjuntoFilas, Qt::CaseInsensitive) != 0)
                version = ca->RutaNuevoComponente;
        }
        double cantidad = p.Acumulado != 0 ? q.Acumulado / p.Acumulado : 0;
        if (!std::isfinite(cantidad))
            cantidad = 0;
        // Below the order's own level a sub-assembly is a part, made by an
        // order of its own or bought.
        if (TipoLanzamientoVar != kTodosLosNiveles
            && (tipo.compare(kConjuntoFilas, Qt::CaseInsensitive) == 0
                || tipo.compare(kPiezaFilas, Qt::CaseInsensitive) == 0))
            tipo = kPiezaFilas;
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO CORDEN (NumeroOrden, CodigoArticulo, NumeroSecuencia, CodigoComponente, "
                           "Descripcion, Version, NumeroOperacion, DescuentoManual, Cantidad, Tipo, "
                           "SituacionOrden) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Abierta')"),
            {NumeroOrdenVar, p.Articulo, secuencia, q.Articulo, DescripcionArticulo(q.Articulo).left(40), version,
             operacion, descuento, cantidad, tipo});
        if (!r.Ok())
            Abortar(QStringLiteral("¡ ERROR grabando la secuencia del componente ") + QString::number(NumeroOrdenVar)
                    + u'/' + p.Texto + u'/' + QString::number(secuencia) + QStringLiteral("!"));
    }
}

QVariantList TfPRODLANZ::DatosOperacion(const QVariantList& Fila, const QStringList& Columnas, const QString& Articulo,
                                        const QString& Ruta, int NumeroOperacion, int Linea, double Cantidad)
{
    Q_UNUSED(Columnas);
    QVariant descripcion = TextoColumna(Fila, QStringLiteral("Descripcion"));
    QVariant ampliada = TextoColumna(Fila, QStringLiteral("DescripcionAmpliada"));
    double preparacion = NumeroColumna(Fila, QStringLiteral("TiempoPreparacionPrev"));
    double ejecucion = NumeroColumna(Fila, QStringLiteral("TiempoEjecucionPrev"));
    double factor = NumeroColumna(Fila, QStringLiteral("FactorConversionCompra"));
    if (factor == 0)
        factor = 1;
    double tarifa = 0;
    if (TextoColumna(Fila, QStringLiteral("TipoOperacion")).trimmed() == kExterna) {
        tarifa = NumeroColumna(Fila, QStringLiteral("Precio"));
        const int proveedor = TextoColumna(Fila, QStringLiteral("CodigoProceso")).trimmed().toInt();
        if (Almacen()) {
            if (const TMDAlmacen::TEspecificacion e = Almacen()->MirarEspecificacionOperacion(
                    proveedor, Articulo, Ruta, NumeroOperacion, 0, 0,
                    QStringLiteral("Descripcion;DescripcionAmpliada;TiempoPreparacionPrev;TiempoEjecucionPrev"),
                    Linea)) {
                descripcion = NoNulo(e->value(0).toString());
                ampliada = NoNulo(e->value(1).toString());
                preparacion = fw::db::NumeroDeValor(e->value(2));
                ejecucion = fw::db::NumeroDeValor(e->value(3));
            }
            if (const TMDAlmacen::TEspecificacion r = Almacen()->MirarEspecificacionRangoOperacion(
                    proveedor, Articulo, Ruta, NumeroOperacion, 0, 0, FechaOrdenVar, Cantidad, 1, Linea)) {
                // A price per purchase unit is a price per unit made through
                // the conversion factor.
                tarifa =
                    fw::db::NumeroDeValor(r->value(0)) * (r->value(1).toString() == QLatin1String("SI") ? factor : 1.0);
                preparacion = fw::db::NumeroDeValor(r->value(2));
                ejecucion = fw::db::NumeroDeValor(r->value(3));
            }
        }
    } else {
        const QString proceso = TextoColumna(Fila, QStringLiteral("CodigoProceso"));
        auto p = tarifasProceso.find(proceso.toLower());
        if (p == tarifasProceso.end())
            p = tarifasProceso.insert(
                proceso.toLower(), fw::db::NumeroDeValor(c->Scalar(
                                       QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"), {proceso})));
        const int operario = static_cast<int>(NumeroColumna(Fila, QStringLiteral("CodigoOperario")));
        const QString claveOperario = QString::number(operario);
        auto o = tarifasOperario.find(claveOperario);
        if (o == tarifasOperario.end())
            o = tarifasOperario.insert(
                claveOperario, fw::db::NumeroDeValor(c->Scalar(
                                   QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {operario})));
        tarifa = p.value() + o.value();
    }
    return {tarifa, descripcion, ampliada, preparacion, ejecucion, factor};
}

void TfPRODLANZ::GrabarOperaciones(const QList<TNodo>& Nodos, const QList<int>& Indices)
{
    // One order operation per article and operation number, in the order
    // of their first use, with the quantities of every use.
    struct TPendiente {
        QVariantList Fila;
        QString Ruta;
        double Cantidad = 0;
    };
    QList<TPendiente> pendientes;
    QHash<QString, int> posicion;
    const QString columnas = kColumnasOperacion.mid(0, kColumnasOperacion.size() - 1).join(QStringLiteral(", "));
    for (const int i : Indices) {
        const TNodo& p = Nodos.at(i - 1);
        const QString claveRuta = ClaveFilas(p.Articulo, p.Ruta);
        auto it = operacionesRuta.find(claveRuta);
        if (it == operacionesRuta.end()) {
            QList<QVariantList> filas;
            if (!LeerOperaciones(*c,
                                 QStringLiteral("SELECT ") + columnas
                                     + QStringLiteral(" FROM OPERCION WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                                      "ORDER BY NumeroOperacion"),
                                 {p.Articulo, p.Ruta}, static_cast<int>(kColumnasOperacion.size()) - 1, filas))
                Abortar(QStringLiteral("¡ No se ha podido lanzar la orden ! Motivo: ") + c->LastError().Text);
            it = operacionesRuta.insert(claveRuta, filas);
        }
        for (const QVariantList& fila : it.value()) {
            const QString clave = ClaveFilas(TextoColumna(fila, QStringLiteral("CodigoArticulo")),
                                             QString::number(NumeroColumna(fila, QStringLiteral("NumeroOperacion"))));
            const double cantidad = p.Acumulado * CantidadVar;
            if (posicion.contains(clave)) {
                pendientes[posicion.value(clave)].Cantidad += cantidad;
                continue;
            }
            posicion.insert(clave, static_cast<int>(pendientes.size()));
            pendientes << TPendiente{fila, p.Ruta, cantidad};
        }
    }

    for (const TPendiente& o : pendientes) {
        const int secuencia = SiguienteSecuencia(SecuenciaOperaciones);
        const QString articulo = TextoColumna(o.Fila, QStringLiteral("CodigoArticulo"));
        const int operacion = static_cast<int>(NumeroColumna(o.Fila, QStringLiteral("NumeroOperacion")));
        const QVariantList d = DatosOperacion(o.Fila, kColumnasOperacion, articulo, o.Ruta, operacion, 0, o.Cantidad);
        const auto t = [&](const char* Nombre) { return TextoColumna(o.Fila, QLatin1String(Nombre)); };
        const auto n = [&](const char* Nombre) { return NumeroColumna(o.Fila, QLatin1String(Nombre)); };
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral(
                        "INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoOperacion, "
                        "NumeroOperacion, CodigoProceso, Descripcion, DescripcionAmpliada, FactorConversionCompra, "
                        "CantidadLote, Cantidad, TipoOperacion, TiempoPreparacionPrev, TiempoEjecucionPrev, Tarifa, "
                        "CodigoOperario, UnidadTiempo, PorcentajeDefectuosas, OperacionCronometrada, CodigoGama, "
                        "CodigoUtillaje, SituacionOrden, OperacionPERT, NivelSolapamiento, TextoAviso) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Abierta', ?, ?, ?)"),
                    {NumeroOrdenVar,
                     secuencia,
                     articulo,
                     t("CodigoOperacion"),
                     operacion,
                     t("CodigoProceso"),
                     d.at(1),
                     d.at(2),
                     d.at(5),
                     n("CantidadLote"),
                     o.Cantidad,
                     t("TipoOperacion"),
                     d.at(3),
                     d.at(4),
                     d.at(0),
                     static_cast<int>(n("CodigoOperario")),
                     t("UnidadTiempo"),
                     n("PorcentajeDefectuosas"),
                     t("OperacionCronometrada"),
                     t("CodigoGama"),
                     t("CodigoUtillaje"),
                     t("OperacionPERT"),
                     t("NivelSolapamiento"),
                     t("TextoAviso")});
        if (!r.Ok())
            Abortar(QStringLiteral("¡No ha sido posible grabar la operacion de la orden ")
                    + QString::number(NumeroOrdenVar) + u'/' + QString::number(secuencia) + QStringLiteral("!")
                    + QStringLiteral(" Motivo: ") + r.Error.Text);
        GrabarOperacionesAlternativas(articulo, o.Ruta, operacion, secuencia, o.Cantidad);
        if (t("TipoOperacion").trimmed() == kInterna && generarInspecciones && Produccion())
            Produccion()->GenerarInformeInspeccion(QStringLiteral("OF:%1/%2").arg(NumeroOrdenVar).arg(secuencia),
                                                   QStringLiteral("Generar"));
    }
}

void TfPRODLANZ::GrabarOperacionesAlternativas(const QString& Articulo, const QString& Ruta, int NumeroOperacion,
                                               int Secuencia, double Cantidad)
{
    QList<QVariantList> filas;
    const QString columnas = kColumnasOperacion.join(QStringLiteral(", "));
    if (!LeerOperaciones(*c,
                         QStringLiteral("SELECT ") + columnas
                             + QStringLiteral(" FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                              "AND NumeroOperacion = ? "
                                              "ORDER BY CodigoArticulo, CodigoRuta, NumeroOperacion, Linea"),
                         {Articulo, Ruta, NumeroOperacion}, static_cast<int>(kColumnasOperacion.size()), filas))
        Abortar(QStringLiteral("¡ No se ha podido lanzar la orden ! Motivo: ") + c->LastError().Text);
    for (const QVariantList& fila : filas) {
        const int linea = static_cast<int>(NumeroColumna(fila, QStringLiteral("Linea")));
        const QVariantList d =
            DatosOperacion(fila, kColumnasOperacion, Articulo, Ruta, NumeroOperacion, linea, Cantidad);
        const auto t = [&](const char* Nombre) { return TextoColumna(fila, QLatin1String(Nombre)); };
        const auto n = [&](const char* Nombre) { return NumeroColumna(fila, QLatin1String(Nombre)); };
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO OORDALT (NumeroOrden, NumeroSecuencia, Linea, CodigoOperacion, CodigoProceso, "
                           "Descripcion, DescripcionAmpliada, TiempoPreparacionPrev, TiempoEjecucionPrev, "
                           "CodigoOperario, UnidadTiempo, TipoOperacion, PorcentajeDefectuosas, OperacionCronometrada, "
                           "CodigoGama, Tarifa, FactorConversionCompra, OperacionPERT, CodigoUtillaje, "
                           "NivelSolapamiento, CantidadLote, TextoAviso) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {NumeroOrdenVar,
             Secuencia,
             linea,
             t("CodigoOperacion"),
             t("CodigoProceso"),
             d.at(1),
             d.at(2),
             d.at(3),
             d.at(4),
             static_cast<int>(n("CodigoOperario")),
             t("UnidadTiempo"),
             t("TipoOperacion"),
             n("PorcentajeDefectuosas"),
             t("OperacionCronometrada"),
             t("CodigoGama"),
             d.at(0),
             d.at(5),
             t("OperacionPERT"),
             t("CodigoUtillaje"),
             t("NivelSolapamiento"),
             n("CantidadLote"),
             t("TextoAviso")});
        if (!r.Ok())
            Abortar(QStringLiteral("¡No ha sido posible grabar la operacion alternativa de la orden ")
                    + QString::number(NumeroOrdenVar) + u'/' + QString::number(Secuencia) + u'/'
                    + QString::number(linea) + QStringLiteral("!") + QStringLiteral(" Motivo: ") + r.Error.Text);
    }
}
