// What a launch reads, a few hundred articles a statement: the route lines
// of the structure (COMPONEN), level by level from the article launched,
// then for every article of the tree its routes' versions (RUTA), its
// operations (OPERCION) and their alternatives (OPERALT) and its
// description (ARTICULO). Each article is read once per launch, so the
// statements grow with the distinct assemblies, never with the paths.
#include "production/TfPRODLANZ.h"

#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"

namespace tfPRODLANZLecturas {

// Marks the lines whose component has a structure of its own to read; it is compared without
// regard to case.
const QString kConjuntoLecturas = QStringLiteral("Conjunto");
// Articles bound in one statement: well under the values the engines bind.
constexpr qsizetype kArticulosPorLectura = 256;

// The look-ups further down build the same key by hand from ArticuloLeido, so a change in the
// separator or the lower-casing has to be made there too.
QString ClaveLectura(const QString& A, const QString& B)
{
    return A.toLower() + u'\x1f' + B.toLower();
}

QString Texto(const QVariant& Valor)
{
    return TfPRODLANZ::NoNulo(Valor.toString());
}

// The articles of Articulos not yet in Leidos, each once, marked read.
QStringList PorLeer(const QStringList& Articulos, QSet<QString>& Leidos)
{
    QStringList nuevos;
    for (const QString& a : Articulos) {
        // Compared in lower case but handed on as first written. Because the key is marked at
        // once, "A1" and "a1" in the same list yield only "A1".
        const QString clave = a.toLower();
        if (Leidos.contains(clave))
            continue;
        Leidos.insert(clave);
        nuevos << a;
    }
    return nuevos;
}

} // namespace tfPRODLANZLecturas

using namespace tfPRODLANZLecturas;

// Forgets all that was read, rates included. The sets of read articles must go together with the
// data: sets left behind would make articles look read but empty, and data left behind would get
// its rows appended a second time.
void TfPRODLANZ::LimpiarLecturas()
{
    lineasRuta.clear();
    estructurasLeidas.clear();
    articulosLeidos.clear();
    descripciones.clear();
    operacionesRuta.clear();
    alternativasOperacion.clear();
    versionesRuta.clear();
    tarifasProceso.clear();
    tarifasOperario.clear();
}

// Runs Sentencia once per slice of articles, with %1 replaced by the list of values, and passes
// each row to Fila. With 600 articles the slices are 256, 256 and 88. An article falls in a single
// slice, so ORDER BY still holds within each article. Columnas must equal the number of columns
// selected.
void TfPRODLANZ::LeerPorArticulos(const QStringList& Articulos, const QString& Sentencia, int Columnas,
                                  const std::function<void(const QVariant*)>& Fila)
{
    for (qsizetype desde = 0; desde < Articulos.size(); desde += kArticulosPorLectura) {
        QVariantList valores;
        for (const QString& a : Articulos.mid(desde, kArticulosPorLectura))
            valores << a;
        const QString lista = fw::db::ListaValores(valores);
        fw::db::TDbError error;
        // A failed read aborts the launch, as going on would produce an order with parts of its
        // structure absent.
        if (!c->ReadRows(Sentencia.arg(lista), valores, Columnas, Fila, &error))
            Abortar(QStringLiteral("¡ No se ha podido lanzar la orden ! Motivo: ") + error.Text);
    }
}

// Reads the route lines of the articles not seen before and returns the sub-assemblies among their
// components, which are the next level to read.
QStringList TfPRODLANZ::LeerEstructuras(const QStringList& Articulos)
{
    const QStringList nuevos = PorLeer(Articulos, estructurasLeidas);
    QStringList conjuntos;
    if (nuevos.isEmpty())
        return conjuntos;
    LeerPorArticulos(
        nuevos,
        QStringLiteral("SELECT CodigoArticulo, CodigoRuta, CodigoComponente, CodigoRutaComponente, NumeroSecuencia, "
                       "Cantidad, Tipo, NumeroOperacion, DescuentoManual FROM COMPONEN WHERE CodigoArticulo IN (%1) "
                       "ORDER BY CodigoArticulo, CodigoRuta, NumeroSecuencia"),
        9, [&](const QVariant* v) {
            // The indexes follow the SELECT: 0 and 1 form the key and 2 to 8 fill the line.
            TLineaRuta l;
            l.Componente = NoNulo(v[2].toString().trimmed());
            l.RutaComponente = NoNulo(v[3].toString().trimmed());
            l.Secuencia = static_cast<int>(fw::db::NumeroDeValor(v[4]));
            l.Cantidad = fw::db::NumeroDeValor(v[5]);
            l.Tipo = NoNulo(v[6].toString().trimmed());
            l.NumeroOperacion = static_cast<int>(fw::db::NumeroDeValor(v[7]));
            l.DescuentoManual = NoNulo(v[8].toString().trimmed());
            // Two parents may both add the same component here; PorLeer drops the repeat on the
            // next call.
            if (l.Tipo.compare(kConjuntoLecturas, Qt::CaseInsensitive) == 0
                && !estructurasLeidas.contains(l.Componente.toLower()))
                conjuntos << l.Componente;
            // Rows arrive by sequence number, so each route's list keeps the order of its lines.
            lineasRuta[ClaveLectura(v[0].toString(), v[1].toString())] << l;
        });
    return conjuntos;
}

// Goes down the structure a level at a time, so the rounds depend on its depth and not on its
// number of articles. If A holds B and C and both hold D, the levels are A, then B and C, then D
// read once.
void TfPRODLANZ::LeerArbol(const QString& Articulo)
{
    QStringList nivel{Articulo};
    // A sub-assembly the customer-order line puts in brings its own lines.
    for (const TCambio& ca : cambios)
        if (ca.NuevoTipo.compare(kConjuntoLecturas, Qt::CaseInsensitive) == 0)
            nivel << ca.NuevoComponente;
    // Ends even if a structure contains itself, since an article already read is never returned to
    // the next level.
    while (!nivel.isEmpty())
        nivel = LeerEstructuras(nivel);
}

// Fills the caches of versions, operations, alternatives and descriptions for the articles not
// read yet. Passing many at once saves statements; one left out is read alone by ArticuloLeido
// when first needed.
void TfPRODLANZ::LeerArticulos(const QStringList& Articulos)
{
    const QStringList nuevos = PorLeer(Articulos, articulosLeidos);
    if (nuevos.isEmpty())
        return;
    LeerPorArticulos(nuevos,
                     QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Version FROM RUTA WHERE CodigoArticulo IN "
                                    "(%1) ORDER BY CodigoArticulo, Version, CodigoRuta"),
                     3, [&](const QVariant* v) {
                         // Rows come ordered by version, so the first one seen for a route is its
                         // lowest in the database's order, and later ones are ignored.
                         const QString clave = ClaveLectura(v[0].toString(), v[1].toString());
                         // The first version of each route.
                         if (!versionesRuta.contains(clave))
                             versionesRuta.insert(clave, Texto(v[2]));
                     });
    // Linea, the last of the 22 columns, is left out for OPERCION and the route takes its place,
    // so 22 values are still read and the route is v[21].
    const qsizetype columnas = ColumnasOperacion().size();
    const QString operaciones = ColumnasOperacion().mid(0, columnas - 1).join(QStringLiteral(", "));
    LeerPorArticulos(nuevos,
                     QStringLiteral("SELECT ") + operaciones
                         + QStringLiteral(", CodigoRuta FROM OPERCION WHERE CodigoArticulo IN (%1) "
                                          "ORDER BY CodigoArticulo, CodigoRuta, NumeroOperacion"),
                     static_cast<int>(columnas), [&](const QVariant* v) {
                         // The route goes only into the key. Adding it to the row would put it
                         // where Columna expects Linea.
                         QVariantList fila;
                         for (qsizetype i = 0; i < columnas - 1; ++i)
                             fila << v[i];
                         operacionesRuta[ClaveLectura(v[0].toString(), v[columnas - 1].toString())] << fila;
                     });
    LeerPorArticulos(nuevos,
                     QStringLiteral("SELECT ") + ColumnasOperacion().join(QStringLiteral(", "))
                         + QStringLiteral(", CodigoRuta FROM OPERALT WHERE CodigoArticulo IN (%1) ORDER BY "
                                          "CodigoArticulo, CodigoRuta, NumeroOperacion, Linea"),
                     static_cast<int>(columnas) + 1, [&](const QVariant* v) {
                         // Here Linea is kept, so the route is one place further on, at v[22].
                         QVariantList fila;
                         for (qsizetype i = 0; i < columnas; ++i)
                             fila << v[i];
                         // Index 1 is NumeroOperacion, the second name in ColumnasOperacion. It is
                         // made an integer so that the key matches the one AlternativasOperacion
                         // builds.
                         const int operacion = static_cast<int>(fw::db::NumeroDeValor(v[1]));
                         alternativasOperacion[ClaveLectura(v[0].toString(), v[columnas].toString()) + u'\x1f'
                                               + QString::number(operacion)]
                             << fila;
                     });
    LeerPorArticulos(nuevos, QStringLiteral("SELECT Codigo, Descripcion FROM ARTICULO WHERE Codigo IN (%1)"), 2,
                     [&](const QVariant* v) { descripciones.insert(v[0].toString().toLower(), Texto(v[1])); });
}

// Makes sure the article has been read and returns its lower-case key. An article with no rows is
// marked as read too, so it is not queried again.
QString TfPRODLANZ::ArticuloLeido(const QString& Articulo)
{
    // The article's key, made once for the read and the look-up.
    QString clave = Articulo.toLower();
    if (!articulosLeidos.contains(clave))
        LeerArticulos({Articulo});
    return clave;
}

// A route without operations gets an empty list stored under its key, so there is always something
// to refer to. The reference points into the cache: do not keep it across LimpiarLecturas or
// another look-up that may add entries.
const QList<QVariantList>& TfPRODLANZ::OperacionesRuta(const QString& Articulo, const QString& Ruta)
{
    return operacionesRuta[ArticuloLeido(Articulo) + u'\x1f' + Ruta.toLower()];
}

// Like OperacionesRuta, with the operation number as a third part of the key. An operation without
// alternatives gives an empty list.
const QList<QVariantList>& TfPRODLANZ::AlternativasOperacion(const QString& Articulo, const QString& Ruta,
                                                             int NumeroOperacion)
{
    return alternativasOperacion[ArticuloLeido(Articulo) + u'\x1f' + Ruta.toLower() + u'\x1f'
                                 + QString::number(NumeroOperacion)];
}

// Looks up without adding an entry; an unknown route gives an empty text.
QString TfPRODLANZ::VersionRuta(const QString& Articulo, const QString& Ruta)
{
    return NoNulo(versionesRuta.value(ArticuloLeido(Articulo) + u'\x1f' + Ruta.toLower()));
}

// An article not found in ARTICULO gives an empty description, not an error.
QString TfPRODLANZ::DescripcionArticulo(const QString& Codigo)
{
    return NoNulo(descripciones.value(ArticuloLeido(Codigo)));
}
