// The shipping labels of packing lists.
#include "shipping/packing/TfFACTLETQ.h"

#include "data/ContextoDatos.h"
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QButtonGroup>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <limits>

namespace tfFactLetq {

const QString kContenedor = QStringLiteral("Contenedor");
const QString kEnvase = QStringLiteral("Envase");
const QString kArticulo = QStringLiteral("Articulo");

// The note's columns a label prints.
const QStringList kCamposNota = {
    QStringLiteral("NumeroAlbaran"), QStringLiteral("Fecha"),          QStringLiteral("CodigoCliente"),
    QStringLiteral("Nombre"),        QStringLiteral("RazonSocial"),    QStringLiteral("Direccion"),
    QStringLiteral("CodigoPostal"),  QStringLiteral("Poblacion"),      QStringLiteral("Provincia"),
    QStringLiteral("Pais"),          QStringLiteral("TipoPortes"),     QStringLiteral("CodigoTransporte"),
    QStringLiteral("SuPedido"),      QStringLiteral("NumeroBultos")};

// The places of kCamposNota in a note read by position.
enum TColumnaNota {
    nAlbaran,
    nFecha,
    nCliente,
    nNombre,
    nRazonSocial,
    nDireccion,
    nCodigoPostal,
    nPoblacion,
    nProvincia,
    nPais,
    nTipoPortes,
    nTransporte,
    nSuPedido,
    nBultos
};

// A packing row with what its label reads of its note line, the line's
// article and the customer-order line it serves; only rows whose note line
// exists come in.
const QStringList kCamposEmpaque = {QStringLiteral("P.NumeroAlbaran"),
                                    QStringLiteral("P.NumeroEnvaseContenedor"),
                                    QStringLiteral("P.NumeroEnvase"),
                                    QStringLiteral("P.LineaAlbaran"),
                                    QStringLiteral("P.Cantidad"),
                                    QStringLiteral("P.PesoNeto"),
                                    QStringLiteral("P.PesoBrutoConEnvase"),
                                    QStringLiteral("P.PesoBrutoConContenedor"),
                                    QStringLiteral("P.CantidadEtiqEnvase"),
                                    QStringLiteral("P.CantidadEtiqContenedor"),
                                    QStringLiteral("P.CantidadEtiqArticulo"),
                                    QStringLiteral("L.CodigoArticulo"),
                                    QStringLiteral("L.Descripcion"),
                                    QStringLiteral("L.DescripcionAmpliada"),
                                    QStringLiteral("L.Version"),
                                    QStringLiteral("L.NumeroLote"),
                                    QStringLiteral("AR.Codigo AS ArticuloExistente"),
                                    QStringLiteral("AR.MasaNeta"),
                                    QStringLiteral("LP.Linea AS LineaPedido"),
                                    QStringLiteral("LP.SuLineaPedido"),
                                    QStringLiteral("PE.Fecha AS FechaPedido"),
                                    QStringLiteral("LP.NumeroOrden"),
                                    QStringLiteral("LP.FechaEntrega")};

// The places of kCamposEmpaque in a row read by position.
enum TColumnaEmpaque {
    cAlbaran,
    cContenedor,
    cEnvase,
    cLineaAlbaran,
    cCantidad,
    cPesoNeto,
    cPesoBrutoConEnvase,
    cPesoBrutoConContenedor,
    cEtiqEnvase,
    cEtiqContenedor,
    cEtiqArticulo,
    cCodigoArticulo,
    cDescripcion,
    cDescripcionAmpliada,
    cVersion,
    cNumeroLote,
    cArticuloExistente,
    cMasaNeta,
    cLineaPedido,
    cSuLineaPedido,
    cFechaPedido,
    cNumeroOrden,
    cFechaEntrega
};

const QString kRestoSeleccion =
    QStringLiteral(" WHERE A.NumeroAlbaran >= ? AND A.NumeroAlbaran <= ? AND A.CodigoCliente >= ? AND "
                   "A.CodigoCliente <= ? AND A.Fecha >= ? AND A.Fecha < ?");

// A value of a row read by position as TFilaListado reads it by name: a
// whole number rounded, a text with dates in the regional form and whole
// doubles without decimals.
int EnteroValor(const QVariant& Valor)
{
    bool ok = false;
    const double d = Valor.toDouble(&ok);
    return ok ? int(std::llround(d)) : 0;
}

QString TextoValor(const QVariant& Valor)
{
    if (Valor.isNull())
        return QString();
    if (Valor.typeId() == QMetaType::QDateTime)
        return fw::FechaRegional(Valor.toDateTime().date());
    if (Valor.typeId() == QMetaType::Double) {
        const double d = Valor.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return Valor.toString();
}

int TruncarEntero(double Valor)
{
    if (!std::isfinite(Valor))
        return 0;
    const double t = std::trunc(Valor);
    return t > 2e9 ? 2000000000 : t < -2e9 ? -2000000000 : static_cast<int>(t);
}

// The packing rows of the selection with their note line (only rows whose
// note line exists come in), the line's article and the order line it
// serves, in the order the labels follow.
const QString kEmpaquesSeleccion =
    QStringLiteral(" FROM LPACKING P JOIN ALBARAN A ON A.NumeroAlbaran = P.NumeroAlbaran JOIN LALBARAN L ON "
                   "L.NumeroAlbaran = P.NumeroAlbaran AND L.Linea = P.LineaAlbaran");
const QString kArticuloYPedido =
    QStringLiteral(" LEFT JOIN ARTICULO AR ON AR.Codigo = L.CodigoArticulo LEFT JOIN PEDIDO PE ON PE.NumeroRegistro "
                   "= L.NumeroRegistro LEFT JOIN LPEDIDO LP ON LP.NumeroRegistro = PE.NumeroRegistro AND LP.Linea = "
                   "L.LineaRegistro");

// A row without container, package or note line comes before the others
// on both engines (PostgreSQL would put it last), as a null container
// counts as 0.
QString OrdenEmpaque(const QString& Tabla)
{
    QStringList orden{Tabla + QStringLiteral(".NumeroAlbaran")};
    for (const char* c : {"NumeroEnvaseContenedor", "NumeroEnvase", "LineaAlbaran"})
        orden << Tabla + QLatin1Char('.') + QLatin1String(c) + QStringLiteral(" NULLS FIRST");
    orden << Tabla + QStringLiteral(".Linea");
    return orden.join(QStringLiteral(", "));
}

QString SentenciaEmpaque()
{
    return QStringLiteral("SELECT ") + kCamposEmpaque.join(QStringLiteral(", ")) + kEmpaquesSeleccion + kArticuloYPedido
           + kRestoSeleccion + QStringLiteral(" ORDER BY ") + OrdenEmpaque(QStringLiteral("P"));
}

// The same rows by container, where only the last row of a container (of
// the rows that come in) gives its label: the others come with only the
// note, the container and what the label adds up of them (quantity and net
// weight), the rest null, which the server need not send. The last
// row is told as the listing tells it: the next row of the note is of
// another container (a null container counting as 0), or there is none. The
// window's order is the rows' own, so that the server sorts them once.
const QStringList kSumasPorContenedor = {QStringLiteral("P.NumeroAlbaran"), QStringLiteral("P.NumeroEnvaseContenedor"),
                                         QStringLiteral("P.Cantidad"), QStringLiteral("P.PesoNeto")};

QString SentenciaPorContenedor()
{
    QStringList interiores, exteriores;
    for (const QString& c : kCamposEmpaque) {
        const QString nombre = c.section(QLatin1Char(' '), -1).section(QLatin1Char('.'), -1);
        interiores << c;
        exteriores << (kSumasPorContenedor.contains(c)
                           ? QStringLiteral("X.") + nombre
                           : QStringLiteral("CASE WHEN X.Ultima = 1 THEN X.") + nombre + QStringLiteral(" END"));
    }
    return QStringLiteral("SELECT ") + exteriores.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
           + interiores.join(QStringLiteral(", "))
           + QStringLiteral(", P.Linea, CASE WHEN LEAD(COALESCE(P.NumeroEnvaseContenedor, 0)) OVER (PARTITION BY "
                            "P.NumeroAlbaran ORDER BY ")
           + OrdenEmpaque(QStringLiteral("P"))
           + QStringLiteral(") = COALESCE(P.NumeroEnvaseContenedor, 0) THEN 0 ELSE 1 END AS Ultima")
           + kEmpaquesSeleccion + kArticuloYPedido + kRestoSeleccion + QStringLiteral(") X ORDER BY ")
           + OrdenEmpaque(QStringLiteral("X"));
}

// The kinds the structure gives the packing rows' columns, in the order of
// kCamposEmpaque: a value read raw is made into the value a query gives the
// column, the columns SentenciaPorContenedor computes typed as the plain
// columns they stand for (an engine may declare no kind for them).
const QList<fw::db::TColumnKind>& ClasesEmpaque()
{
    using K = fw::db::TColumnKind;
    static const QList<K> clases = {
        K::Integer, // NumeroAlbaran
        K::SmallInt, // NumeroEnvaseContenedor
        K::SmallInt, // NumeroEnvase
        K::SmallInt, // LineaAlbaran
        K::Float, // Cantidad
        K::Float, // PesoNeto
        K::Float, // PesoBrutoConEnvase
        K::Float, // PesoBrutoConContenedor
        K::SmallInt, // CantidadEtiqEnvase
        K::SmallInt, // CantidadEtiqContenedor
        K::SmallInt, // CantidadEtiqArticulo
        K::Text, // CodigoArticulo
        K::Text, // Descripcion
        K::Memo, // DescripcionAmpliada
        K::Text, // Version
        K::Text, // NumeroLote
        K::Text, // ArticuloExistente
        K::Float, // MasaNeta
        K::SmallInt, // LineaPedido
        K::Text, // SuLineaPedido
        K::DateTime, // FechaPedido
        K::Integer, // NumeroOrden
        K::DateTime, // FechaEntrega
    };
    return clases;
}

// A whole number of a packing row read raw, as EnteroValor reads the value
// a query gives it: a whole number read as it is, anything else through
// that value.
int EnteroCrudo(const fw::db::TDialect& Dialecto, const fw::db::TRawValue& Valor, TColumnaEmpaque Columna)
{
    using TKind = fw::db::TRawValue::TKind;
    if (Valor.Kind == TKind::Null)
        return 0;
    if (Valor.Kind == TKind::Integer && Valor.Integer >= std::numeric_limits<int>::min()
        && Valor.Integer <= std::numeric_limits<int>::max())
        return static_cast<int>(Valor.Integer);
    return EnteroValor(ValorCrudoDeClaseConsulta(Dialecto, Valor, ClasesEmpaque().at(Columna)));
}

// A real of a packing row read raw, as the value a query gives it reads
// (null 0).
double RealCrudo(const fw::db::TDialect& Dialecto, const fw::db::TRawValue& Valor, TColumnaEmpaque Columna)
{
    using TKind = fw::db::TRawValue::TKind;
    switch (Valor.Kind) {
    case TKind::Null:
        return 0;
    case TKind::Real:
        return Valor.Real;
    case TKind::Integer:
        return static_cast<double>(Valor.Integer);
    default:
        return ValorCrudoDeClaseConsulta(Dialecto, Valor, ClasesEmpaque().at(Columna)).toDouble();
    }
}

// The places of the label table's columns (TfFACTLETQ::ColumnasEtiqueta)
// in a label row.
enum TColumnaEtiqueta {
    eNumeroEtiqueta,
    eEstacionDestino,
    eConsignatario,
    eRazonSocial,
    eDireccion,
    eCodigoPostal,
    ePoblacion,
    eProvincia,
    ePais,
    eCodigoArticulo,
    eCodigoAlternativo,
    eDescripcion,
    eCantidad,
    eNumeroPlano,
    eVersion,
    eNumeroLote,
    eContadorBultos,
    eNumeroBultos,
    ePesoNeto,
    ePesoBruto,
    eTipoPortes,
    eNumeroAlbaran,
    eLineaAlbaran,
    eFechaAlbaran,
    eCodigoCliente,
    eCodigoTransporte,
    eNombreTransporte,
    eSuPedido,
    eSuLineaPedido,
    eFechaPedido,
    eNumeroOrden,
    eCodigoProveedor,
    eFechaEntregaPrevista,
    eColumnasEtiqueta
};

// What the labels compare and add up of a packing row; Completa is the
// place of the whole row among the rows kept, -1 for a row that gives no
// label of the kind listed (none was made of it).
struct TFilaEmpaque {
    int Albaran = 0;
    int Contenedor = 0;
    int Envase = 0;
    double Cantidad = 0;
    double PesoNeto = 0;
    qsizetype Completa = -1;
};

} // namespace tfFactLetq

using namespace tfFactLetq;

bool ListarEtiquetasEnvioEmpaque(int NumeroAlbaran, const QString& Tipo)
{
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfFACTLETQ::Titulo(), QString()))
        return false;
    return TfListadoEmpaque::AbrirEnAlbaran(QStringLiteral("TfFACTLETQ"), QStringLiteral("fFACTLETQ"), NumeroAlbaran,
                                            {Tipo});
}

TfFACTLETQ::TfFACTLETQ(QWidget* Parent)
    : TfListadoEmpaque(QStringLiteral("fFACTLETQ"), Titulo(), TipoImpreso(), Parent)
{
    const QString anio = QString::number(QDate::currentDate().year() % 100).rightJustified(2, u'0');
    AgregarRangoAlbaranes();
    DesdeCliente = AgregarCampo("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"), 9);
    HastaCliente = AgregarCampo("HastaCliente", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), QStringLiteral("1/1/") + anio, 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), QStringLiteral("31/12/") + anio, 10);

    auto* grupo = new QGroupBox(QStringLiteral("Opciones"), this);
    auto* disposicion = new QHBoxLayout(grupo);
    auto* botones = new QButtonGroup(grupo);
    const auto radio = [&](const char* Nombre, const QString& Texto) {
        auto* r = new QRadioButton(Texto, grupo);
        r->setObjectName(QLatin1String(Nombre));
        botones->addButton(r);
        disposicion->addWidget(r);
        return r;
    };
    PorContenedor = radio("PorContenedor", QStringLiteral("Por Contenedor"));
    PorEnvase = radio("PorEnvase", QStringLiteral("Por Envase"));
    PorArticulo = radio("PorArticulo", QStringLiteral("Por Articulo"));
    PorContenedor->setChecked(true);
    Opciones()->addRow(grupo);
    FormCreate();
}

void TfFACTLETQ::TomarPreseleccion()
{
    const QStringList p = TomarValoresInicialesPrograma(QStringLiteral("TfFACTLETQ"));
    if (!TomarRangoPreseleccionado(p))
        return;
    const auto [desde, hasta] = RangoAlbaranes();
    const QString tipo = p.value(2);
    (tipo == kEnvase ? PorEnvase : tipo == kArticulo ? PorArticulo : PorContenedor)->setChecked(true);
    const TFilaListado fechas =
        Fila({QStringLiteral("MIN(Fecha) AS Primera"), QStringLiteral("MAX(Fecha) AS Ultima")},
             QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ?"), {desde, hasta});
    QDate desdeFecha, hastaFecha;
    fw::LeerFechaRegional(DesdeFecha->text(), desdeFecha);
    fw::LeerFechaRegional(HastaFecha->text(), hastaFecha);
    const QDateTime primera = fechas.Fecha(QStringLiteral("Primera"));
    const QDateTime ultima = fechas.Fecha(QStringLiteral("Ultima"));
    if (primera.isValid() && (!desdeFecha.isValid() || primera.date() < desdeFecha))
        DesdeFecha->setText(fw::FechaRegional(primera.date()));
    if (ultima.isValid() && (!hastaFecha.isValid() || ultima.date() > hastaFecha))
        HastaFecha->setText(fw::FechaRegional(ultima.date()));
}

bool TfFACTLETQ::ValidarSeleccion()
{
    return ValidarLimites({{DesdeAlbaran, "Desde Albaran"},
                           {HastaAlbaran, "Hasta Albaran"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

// ------------------------------------------------------------ the table

const QList<TColumnaTemporal>& TfFACTLETQ::ColumnasEtiqueta()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroEtiqueta", "ftInteger", 0, true},
        {2, "EstacionDestino", "ftString", 40, false},
        {3, "Consignatario", "ftString", 40, false},
        {4, "RazonSocial", "ftString", 100, false},
        {5, "Direccion", "ftString", 40, false},
        {6, "CodigoPostal", "ftString", 20, false},
        {7, "Poblacion", "ftString", 40, false},
        {8, "Provincia", "ftString", 40, false},
        {9, "Pais", "ftString", 40, false},
        {10, "CodigoArticulo", "ftString", 40, false},
        {11, "CodigoAlternativo", "ftString", 40, false},
        {12, "Descripcion", "ftMemo", 0, false},
        {13, "Cantidad", "ftFloat", 0, false},
        {14, "NumeroPlano", "ftString", 30, false},
        {15, "Version", "ftString", 6, false},
        {16, "NumeroLote", "ftString", 20, false},
        {17, "ContadorBultos", "ftFloat", 0, false},
        {18, "NumeroBultos", "ftFloat", 0, false},
        {19, "PesoNeto", "ftFloat", 0, false},
        {20, "PesoBruto", "ftFloat", 0, false},
        {21, "TipoPortes", "ftString", 10, false},
        {22, "NumeroAlbaran", "ftInteger", 0, false},
        {23, "LineaAlbaran", "ftSmallint", 0, false},
        {24, "FechaAlbaran", "ftDateTime", 0, false},
        {25, "CodigoCliente", "ftInteger", 0, false},
        {26, "CodigoTransporte", "ftFloat", 0, false},
        {27, "NombreTransporte", "ftString", 40, false},
        {28, "SuPedido", "ftString", 30, false},
        {29, "SuLineaPedido", "ftString", 20, false},
        {30, "FechaPedido", "ftDateTime", 0, false},
        {31, "NumeroOrden", "ftInteger", 0, false},
        {32, "CodigoProveedor", "ftString", 20, false},
        {33, "FechaEntregaPrevista", "ftDateTime", 0, false},
    };
    return c;
}

QString TfFACTLETQ::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasEtiqueta());
}

// ------------------------------------------------------------ filling

QList<QVariantList> TfFACTLETQ::Etiquetas()
{
    QVariantList valores{EnteroCampo(DesdeAlbaran), EnteroCampo(HastaAlbaran), EnteroCampo(DesdeCliente),
                         EnteroCampo(HastaCliente)};
    // Both days whole: from the start of the first to the start of the day
    // after the last.
    QDate desde, hasta;
    fw::LeerFechaRegional(DesdeFecha->text().trimmed(), desde);
    fw::LeerFechaRegional(HastaFecha->text().trimmed(), hasta);
    valores << QDateTime(desde, QTime(0, 0)) << QDateTime(hasta.addDays(1), QTime(0, 0));
    if (!ModuloDatos)
        return {};
    // The notes and the containers' count read by position (a thousand name
    // maps of a selection were most of their reading), as Filas reads them.
    const auto leer = [&](const QString& Sentencia, qsizetype Columnas, QList<QVariantList>& Filas) {
        return RecorrerSentencia(*ModuloDatos, Sentencia, valores, [&](const QVariant* Valores) {
            Filas.append(QVariantList(Valores, Valores + Columnas));
        }, QStringLiteral("Silencio"));
    };
    QStringList camposNota;
    for (const QString& c : kCamposNota)
        camposNota << QStringLiteral("A.") + c;
    QList<QVariantList> notas;
    leer(QStringLiteral("SELECT ") + camposNota.join(QStringLiteral(", ")) + QStringLiteral(" FROM ALBARAN A")
             + kRestoSeleccion + QStringLiteral(" ORDER BY A.NumeroAlbaran"),
         kCamposNota.size(), notas);
    if (notas.isEmpty())
        return {};
    // The packing rows of every note of the selection, in the order the
    // labels follow: by note, container, package and note line.
    // Read raw, straight from the result: of each row only what the labels
    // compare and add up is kept, and the whole row made into values (each
    // typed by its column as a query types it) only when it can give a
    // label, two thousand of ten thousand rows by container. A failed
    // reading lists nothing, silently.
    fw::db::TDbConnection* conexion = ConexionEmpresaActiva();
    if (!conexion)
        return {};
    const bool porContenedor = PorContenedor->isChecked();
    const bool porEnvase = PorEnvase->isChecked();
    const TColumnaEmpaque columnaCopias = porContenedor ? cEtiqContenedor : porEnvase ? cEtiqEnvase : cEtiqArticulo;
    const fw::db::TDialect& dialecto = conexion->Dialect();
    const QList<fw::db::TColumnKind>& clases = ClasesEmpaque();
    const int columnasEmpaque = int(kCamposEmpaque.size());
    QList<TFilaEmpaque> filas;
    QList<QVariantList> completas;
    try {
        RecorrerCrudoConsulta(*conexion, porContenedor ? SentenciaPorContenedor() : SentenciaEmpaque(), valores,
                              columnasEmpaque, [&](const fw::db::TRawValue* v) {
                                  TFilaEmpaque f;
                                  f.Albaran = EnteroCrudo(dialecto, v[cAlbaran], cAlbaran);
                                  f.Contenedor = EnteroCrudo(dialecto, v[cContenedor], cContenedor);
                                  f.Envase = EnteroCrudo(dialecto, v[cEnvase], cEnvase);
                                  f.Cantidad = RealCrudo(dialecto, v[cCantidad], cCantidad);
                                  f.PesoNeto = RealCrudo(dialecto, v[cPesoNeto], cPesoNeto);
                                  if (EnteroCrudo(dialecto, v[columnaCopias], columnaCopias) > 0) {
                                      QVariantList fila;
                                      fila.reserve(columnasEmpaque);
                                      for (int c = 0; c < columnasEmpaque; ++c)
                                          fila.append(ValorCrudoDeClaseConsulta(dialecto, v[c], clases.at(c)));
                                      f.Completa = completas.size();
                                      completas.append(std::move(fila));
                                  }
                                  filas.append(f);
                              });
    } catch (const std::exception&) {
        return {};
    }
    const auto entero = [](const QVariantList& Fila, TColumnaEmpaque Columna) { return EnteroValor(Fila.at(Columna)); };
    const auto real = [](const QVariantList& Fila, TColumnaEmpaque Columna) { return Fila.at(Columna).toDouble(); };
    // By container, the number of packages is the note's containers.
    QHash<int, int> contenedores;
    if (porContenedor) {
        QList<QVariantList> cuentas;
        leer(QStringLiteral("SELECT P.NumeroAlbaran, COUNT(DISTINCT P.NumeroEnvaseContenedor) AS Contenedores FROM "
                            "LPACKING P JOIN ALBARAN A ON A.NumeroAlbaran = P.NumeroAlbaran")
                 + kRestoSeleccion + QStringLiteral(" GROUP BY P.NumeroAlbaran"),
             2, cuentas);
        for (const QVariantList& c : std::as_const(cuentas))
            contenedores.insert(EnteroValor(c.at(0)), EnteroValor(c.at(1)));
    }

    QHash<int, TFilaListado> clientes;
    QHash<int, QVariant> transportes;
    TEspecificaciones especificaciones;
    QList<QVariantList> etiquetas;
    Q_ASSERT(ColumnasEtiqueta().size() == eColumnasEtiqueta);
    int numeroEtiqueta = 1;
    int contadorBultos = 0;
    double cantidad = 0;
    qsizetype i = 0;
    for (const QVariantList& nota : std::as_const(notas)) {
        if (ListadoCanceladoAhora())
            return {};
        const int albaran = EnteroValor(nota.at(nAlbaran));
        while (i < filas.size() && filas.at(i).Albaran < albaran)
            ++i;
        const qsizetype primera = i;
        while (i < filas.size() && filas.at(i).Albaran == albaran)
            ++i;
        if (primera == i)
            continue;
        const int cliente = EnteroValor(nota.at(nCliente));
        if (!clientes.contains(cliente))
            clientes.insert(cliente, Fila({QStringLiteral("CodigoProveedor")},
                                          QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente}));
        const int transporte = EnteroValor(nota.at(nTransporte));
        if (!transportes.contains(transporte))
            transportes.insert(transporte, Fila({QStringLiteral("Nombre")},
                                                QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"), {transporte})
                                               .Valor(QStringLiteral("Nombre")));

        // What every label of the note prints of the note, its customer and
        // its carrier, made once a note.
        QVariantList deNota(eColumnasEtiqueta);
        deNota[eEstacionDestino] = nota.at(nPoblacion);
        deNota[eConsignatario] = nota.at(nNombre);
        deNota[eRazonSocial] = nota.at(nRazonSocial);
        deNota[eDireccion] = nota.at(nDireccion);
        deNota[eCodigoPostal] = nota.at(nCodigoPostal);
        deNota[ePoblacion] = nota.at(nPoblacion);
        deNota[eProvincia] = nota.at(nProvincia);
        deNota[ePais] = nota.at(nPais);
        deNota[eTipoPortes] = nota.at(nTipoPortes);
        deNota[eNumeroAlbaran] = nota.at(nAlbaran);
        deNota[eCodigoCliente] = nota.at(nCliente);
        deNota[eCodigoTransporte] = nota.at(nTransporte);
        deNota[eSuPedido] = nota.at(nSuPedido);
        deNota[eFechaAlbaran] = nota.at(nFecha);
        deNota[eNombreTransporte] = transportes.value(transporte);
        deNota[eCodigoProveedor] = clientes[cliente].Valor(QStringLiteral("CodigoProveedor"));

        // One label row in the table's column order (a column never set is
        // one the label leaves empty), copied Copias times with the running
        // number.
        const auto agregar = [&](const QVariantList& Fila, int Copias, double Cantidad, double PesoNeto,
                                 double PesoBruto, double NumeroBultos) {
            QVariantList e = deNota;
            const QString articulo = TextoValor(Fila.at(cCodigoArticulo));
            e[eCodigoArticulo] = articulo;
            if (!Fila.at(cArticuloExistente).isNull())
                e[eCodigoAlternativo] = especificaciones.CodigoAlternativo(cliente, articulo);
            e[eDescripcion] =
                TextoValor(Fila.at(cDescripcion)) + QStringLiteral("\r\n") + TextoValor(Fila.at(cDescripcionAmpliada));
            e[eVersion] = Fila.at(cVersion);
            e[eNumeroLote] = Fila.at(cNumeroLote);
            e[eLineaAlbaran] = Fila.at(cLineaAlbaran);
            if (!Fila.at(cLineaPedido).isNull()) {
                e[eSuLineaPedido] = Fila.at(cSuLineaPedido);
                e[eFechaPedido] = Fila.at(cFechaPedido);
                e[eNumeroOrden] = Fila.at(cNumeroOrden);
                e[eFechaEntregaPrevista] = Fila.at(cFechaEntrega);
            }
            e[eCantidad] = Cantidad;
            e[ePesoNeto] = PesoNeto;
            e[ePesoBruto] = PesoBruto;
            e[eNumeroBultos] = NumeroBultos;
            e[eContadorBultos] = contadorBultos;
            for (int n = 0; n < Copias; ++n) {
                e[eNumeroEtiqueta] = numeroEtiqueta++;
                etiquetas << e;
            }
        };

        double pesoNeto = 0;
        for (qsizetype k = primera; k < i; ++k) {
            const TFilaEmpaque& f = filas.at(k);
            const TFilaEmpaque* siguiente = k + 1 < i ? &filas.at(k + 1) : nullptr;
            // Only a row kept whole has copies of the kind listed.
            const QVariantList* completa = f.Completa >= 0 ? &completas.at(f.Completa) : nullptr;
            const int copias = completa ? entero(*completa, columnaCopias) : 0;
            if (porContenedor) {
                pesoNeto += f.PesoNeto;
                cantidad += f.Cantidad;
                if ((!siguiente || siguiente->Contenedor != f.Contenedor) && copias > 0) {
                    ++contadorBultos;
                    agregar(*completa, copias, cantidad, pesoNeto, real(*completa, cPesoBrutoConContenedor),
                            contenedores.value(albaran));
                    pesoNeto = 0;
                    cantidad = 0;
                }
            } else if (porEnvase) {
                const bool ultimaDelEnvase =
                    !siguiente || siguiente->Contenedor != f.Contenedor || siguiente->Envase != f.Envase;
                if (ultimaDelEnvase && copias > 0) {
                    ++contadorBultos;
                    agregar(*completa, copias, f.Cantidad, f.PesoNeto, real(*completa, cPesoBrutoConEnvase),
                            TruncarEntero(nota.at(nBultos).toDouble()));
                }
            } else {
                if (!completa || completa->at(cArticuloExistente).isNull())
                    continue;
                const double masa = real(*completa, cMasaNeta);
                if (copias > 0)
                    agregar(*completa, copias, 1, masa, masa, 1);
            }
        }
    }
    return etiquetas;
}

void TfFACTLETQ::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    const QList<QVariantList> etiquetas = Etiquetas();
    EscribirFilas(*Impresion.Temporal, ColumnasEtiqueta(), etiquetas);
}

bool TfFACTLETQ::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    TfListadoDocumentos::PrepararDatosListado(Impresion);
    if (ListadoCancelado())
        return false;
    if (Impresion.Temporal->IsEmpty()) {
        MensajeInformacion(QStringLiteral("No existen datos para listar."));
        return false;
    }
    return true;
}
