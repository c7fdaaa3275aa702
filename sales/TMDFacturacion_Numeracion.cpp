// The final number of a sales invoice and its place in the company's chain
// of invoices: the number drawn in its series (or given, for the series
// that do not chain), the row written under it in its own transaction
// level, the predecessor linked, and the series a delivery note is
// invoiced in.
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"

#include "data/ContextoDatos.h"
#include "data/FuncionesBaseDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/FuncionesGenerales.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/LimitesCampo.h"
#include "platform/dataset/ValorNulo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/GeneracionRegional.h"

#include <QHash>
#include <cmath>
#include <exception>
#include <optional>

namespace tmdFacturacionNumeracion {

const QString kTerceros = QStringLiteral("Facturas de Terceros");
const QString kProforma = QStringLiteral("Facturas Proforma");
const QString kSinEncadenamiento = QStringLiteral("Facturas sin Encadenamiento");
const QString kAutoencadenadas = QStringLiteral("Facturas Autoencadenadas");
const QString kArt17 = QStringLiteral("Facturas Art.17 TBAI");
const QString kRectificativas = QStringLiteral("Facturas Rectificativas");

// A key taken by another program is redrawn at most this many times.
constexpr int kIntentosNumero = 10;

bool SinEncadenar(const QString& Funcion)
{
    return Funcion == kTerceros || Funcion == kProforma || Funcion == kSinEncadenamiento;
}

QString FuncionSerieNum(fw::db::TDbConnection& C, int Serie)
{
    return FuncionSerieLecturaFactura(C, Serie);
}

// A field's name in capitals. The names are those of the invoice's
// columns, asked for every invoice: each made once (the names asked are a
// table's columns; past a few hundred they are made again).
QString NombreEnMayusculas(QStringView Nombre)
{
    thread_local QHash<QString, QString> sNombres;
    const QString nombre = Nombre.toString();
    const auto it = sNombres.constFind(nombre);
    if (it != sNombres.cend())
        return *it;
    if (sNombres.size() > 512)
        sNombres.clear();
    const QString mayusculas = nombre.toUpper();
    sNombres.insert(nombre, mayusculas);
    return mayusculas;
}

// The "Campo=Valor" lines of an invoice record, by field (any case).
QHash<QString, QString> CamposRegistro(const QString& Registro)
{
    QHash<QString, QString> r;
    const QStringView todo(Registro);
    for (qsizetype desde = 0; desde <= todo.size();) {
        qsizetype fin = todo.indexOf(u"\r\n", desde);
        if (fin < 0)
            fin = todo.size();
        QStringView l = todo.mid(desde, fin - desde);
        desde = fin + 2;
        if (l.endsWith(u'\n') || l.endsWith(u'\r'))
            l.chop(1);
        const qsizetype igual = l.indexOf(u'=');
        if (igual <= 0)
            continue;
        r.insert(NombreEnMayusculas(l.left(igual).trimmed()), l.mid(igual + 1).toString());
    }
    return r;
}

struct TSerieNum {
    int Codigo = 0;
    QString Funcion;
    qlonglong Desde = 0, Hasta = 0;
};

// The series with their ranges, when documents are numbered in series.
QList<TSerieNum> SeriesConRango(fw::db::TDbConnection& C)
{
    QList<TSerieNum> series;
    if (TMDFacturacion::Parametro(QStringLiteral("Series")) != QLatin1String("SI"))
        return series;
    // Within an invoicing run's note the series are read once for it.
    if (const QList<TSerieFactura>* leidas = SeriesLecturaFactura(C)) {
        for (const TSerieFactura& s : *leidas)
            series.append({s.Codigo, s.Funcion.trimmed(), 0, 0});
    } else {
        C.ReadRows(QStringLiteral("SELECT Codigo, Funcion FROM SERIE ORDER BY Codigo"), {}, 2,
                   [&](const QVariant* v) { series.append({v[0].toInt(), v[1].toString().trimmed(), 0, 0}); });
    }
    for (TSerieNum& s : series)
        TMDFacturacion::RangoSerie(s.Codigo, s.Desde, s.Hasta);
    return series;
}

// The function of the series an invoice number belongs to (the narrowest
// range that holds it); empty without series.
QString FuncionDeNumero(const QList<TSerieNum>& Series, qlonglong Numero)
{
    const TSerieNum* elegida = nullptr;
    for (const TSerieNum& s : Series)
        if (Numero >= s.Desde && Numero <= s.Hasta
            && (!elegida || s.Hasta - s.Desde < elegida->Hasta - elegida->Desde))
            elegida = &s;
    return elegida ? elegida->Funcion : QString();
}

// A value as a field of kind Tipo takes it through SetValue: a text given
// for a field of another kind is read as the user's text.
QVariant ValorComoCampo(const QVariant& Valor, fw::db::TColumnKind Tipo)
{
    if (!Valor.isValid() || Valor.isNull())
        return QVariant();
    if (Valor.typeId() == QMetaType::QString && Tipo != fw::db::TColumnKind::Text
        && Tipo != fw::db::TColumnKind::Memo && Tipo != fw::db::TColumnKind::Unknown)
        return fw::dataset::TField::ValorDeTextoTipo(Valor.toString(), Tipo);
    return Valor;
}

// Whether a value keeps its column's limits (the text's length, the
// integer kinds' ranges), as a field of the keyed table checks them.
bool DentroDeLimites(const QVariant& Valor, const fw::db::TColumnInfo& Columna)
{
    if (!Valor.isValid() || Valor.isNull())
        return true;
    using fw::db::TColumnKind;
    if (Columna.Kind == TColumnKind::Text && Columna.Size > 0) {
        const QString texto = Valor.typeId() == QMetaType::QString
                                  ? Valor.toString()
                                  : fw::dataset::TField::TextoDeValor(Valor, Columna.Kind);
        return fw::dataset::LongitudCaracteres(texto) <= Columna.Size;
    }
    if (Columna.Kind != TColumnKind::SmallInt && Columna.Kind != TColumnKind::Integer)
        return true;
    bool numero = false;
    const double n = Valor.toDouble(&numero);
    if (!numero)
        return true;
    return Columna.Kind == TColumnKind::SmallInt
               ? n >= fw::dataset::kMinimoSmallInt && n <= fw::dataset::kMaximoSmallInt
               : n >= fw::dataset::kMinimoInteger && n <= fw::dataset::kMaximoInteger;
}

// The columns of FACTURA an invoice's insert by statement writes (Leidas
// when the caller has them); none when the row must go through the keyed
// table: the history of accesses on, or the columns unknown.
QList<fw::db::TColumnInfo> ColumnasInsercionFactura(fw::db::TDbConnection& C,
                                                    const QList<fw::db::TColumnInfo>* Leidas)
{
    const TContextoDatos* contexto = ContextoDatos();
    if (contexto && contexto->RegistroAccesosActivado && contexto->RegistroAccesosActivado())
        return {};
    return Leidas ? *Leidas : ColumnasTablaFactura(C, QStringLiteral("FACTURA"));
}

// The invoice's row as the keyed table's insert writes it: each field of
// the record read as its column's kind reads a text, NumeroFactura, and
// the date and time when given; a null text goes as '', a null number as
// 0, any other null is left to the table's default. False when the row
// must go through the keyed table instead, which tells the same failure as
// before: the history of accesses on, the table's columns unknown, a text
// that is no value of its kind, a value beyond its column's limits.
bool FilaInsercionFactura(fw::db::TDbConnection& C, const QHash<QString, QString>& Campos, qlonglong Numero,
                          const QDateTime* Ahora, QString& Sql, QVariantList& Valores,
                          const QList<fw::db::TColumnInfo>* Leidas = nullptr)
{
    const QList<fw::db::TColumnInfo> columnas = ColumnasInsercionFactura(C, Leidas);
    if (columnas.isEmpty())
        return false;
    QString nombres, marcas;
    Valores.clear();
    try {
        for (const fw::db::TColumnInfo& col : columnas) {
            const QString nombre = NombreEnMayusculas(col.Name);
            QVariant v;
            if (nombre == QLatin1String("NUMEROFACTURA")) {
                v = ValorComoCampo(Numero, col.Kind);
            } else if (Ahora && nombre == QLatin1String("FECHA")) {
                v = ValorComoCampo(QDateTime(Ahora->date(), QTime(0, 0)), col.Kind);
            } else if (Ahora && nombre == QLatin1String("HORA")) {
                const QTime t = Ahora->time();
                v = ValorComoCampo(QTime(t.hour(), t.minute(), t.second()), col.Kind);
            } else {
                const auto texto = Campos.constFind(nombre);
                if (texto != Campos.cend())
                    v = fw::dataset::TField::ValorDeTextoTipo(*texto, col.Kind);
            }
            if (!DentroDeLimites(v, col))
                return false;
            v = fw::db::ValorNeutroEscritura(v, col.Kind);
            if (!v.isValid() || v.isNull())
                continue;
            if (!nombres.isEmpty()) {
                nombres += u',';
                marcas += u',';
            }
            nombres += col.Name;
            marcas += u'?';
            Valores << v;
        }
    } catch (const std::exception&) {
        return false;
    }
    Sql = QStringLiteral("INSERT INTO FACTURA (") + nombres + QStringLiteral(") VALUES (") + marcas + u')';
    return true;
}

// The value a prepared field's "Campo=Valor" text gives a column of kind
// Tipo (TField::ValorDeTextoTipo of the field's AsString), worked out
// without the text where it is plainly the same: a text for a text column,
// a whole number (within a double's exact range, and below 10^15 for a
// real, which the text writes with 15 figures) for a number column. Any
// other value goes through its text; a text that is no value of the
// column's kind throws, as the text's reading does.
QVariant ValorCampoPreparado(const QVariant& Valor, fw::db::TColumnKind TipoCampo, fw::db::TColumnKind Tipo)
{
    using fw::db::TColumnKind;
    if (fw::dataset::EsValorNulo(Valor))
        return QVariant();
    const bool campoFecha = TipoCampo == TColumnKind::DateTime || TipoCampo == TColumnKind::Time;
    const int t = Valor.typeId();
    const bool entero = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt
                        || t == QMetaType::Short || t == QMetaType::UShort;
    const bool real = t == QMetaType::Double;
    constexpr double kExactoReal = 1e15;
    constexpr qlonglong kExactoEntero = qlonglong(1) << 53;
    if (!campoFecha) {
        switch (Tipo) {
        case TColumnKind::Text:
        case TColumnKind::Memo:
        case TColumnKind::Unknown:
            if (t == QMetaType::QString) {
                const QString& texto = *static_cast<const QString*>(Valor.constData());
                return texto.isEmpty() ? QVariant() : QVariant(texto);
            }
            break;
        case TColumnKind::Integer:
        case TColumnKind::SmallInt:
        case TColumnKind::BigInt:
            if (entero) {
                const qlonglong n = Valor.toLongLong();
                if (n <= kExactoEntero && n >= -kExactoEntero)
                    return QVariant(n);
            } else if (real) {
                const double d = Valor.toDouble();
                if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < kExactoReal)
                    return QVariant(static_cast<qlonglong>(d));
            }
            break;
        case TColumnKind::Float:
        case TColumnKind::Decimal:
            if (entero) {
                const qlonglong n = Valor.toLongLong();
                if (n < static_cast<qlonglong>(kExactoReal) && n > -static_cast<qlonglong>(kExactoReal))
                    return QVariant(static_cast<double>(n));
            } else if (real) {
                const double d = Valor.toDouble();
                // -0 is written "0" and read back as 0.
                if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < kExactoReal)
                    return QVariant(d == 0 ? 0.0 : d);
            }
            break;
        default:
            break;
        }
    }
    // The text's reading depends on the text, the column's kind, the
    // program's regional settings and, for a year written with two figures,
    // the year of today: its answers are kept while those stand (the same
    // few dates and amounts come for every invoice of a run). A text that
    // is refused is not kept.
    const QString texto = fw::dataset::TField::TextoDeValor(Valor, TipoCampo);
    thread_local QHash<QString, QVariant> sLeidos;
    thread_local unsigned sGeneracion = 0;
    thread_local int sAnio = 0;
    const unsigned generacion = fw::GeneracionAjustesRegionales();
    const int anio = QDate::currentDate().year();
    if (generacion != sGeneracion || anio != sAnio || sLeidos.size() > 256) {
        sLeidos.clear();
        sGeneracion = generacion;
        sAnio = anio;
    }
    QString clave = texto;
    clave += u'\n';
    clave += QString::number(static_cast<int>(Tipo));
    const auto leido = sLeidos.constFind(clave);
    if (leido != sLeidos.cend())
        return *leido;
    const QVariant v = fw::dataset::TField::ValorDeTextoTipo(texto, Tipo);
    sLeidos.insert(clave, v);
    return v;
}

// The invoice's fields as the insert reads them: the "Campo=Valor" lines of
// a record, or a prepared row's values. The record's lines by field (in
// capitals) are made only when asked (the keyed table's way, a record
// given as text).
class TFuenteFactura {
public:
    explicit TFuenteFactura(const QString& Registro) : fRegistro(&Registro) {}
    explicit TFuenteFactura(const TRegistroFacturaPreparada& Preparada) : fPreparada(&Preparada) {}
    const TRegistroFacturaPreparada* Preparada() const { return fPreparada; }
    const QHash<QString, QString>& Campos() const
    {
        if (!fCampos)
            fCampos = CamposRegistro(fRegistro ? *fRegistro : fPreparada->Texto());
        return *fCampos;
    }
    // The text of a field (its name in capitals) as its line gives it.
    QString Texto(const QString& Mayusculas) const
    {
        if (fPreparada) {
            const int i = Indice(Mayusculas);
            return i < 0 ? QString()
                         : fw::dataset::TField::TextoDeValor(fPreparada->Valores.value(i),
                                                            fPreparada->Campos->Tipos.value(i));
        }
        return Campos().value(Mayusculas);
    }
    // The place of a field of the prepared row by its name in capitals (the
    // last of that name, as the record's lines take it); -1 when none.
    int Indice(const QString& Mayusculas) const
    {
        const QHash<QString, int>& indices = IndicesCampos(fPreparada->Campos);
        return indices.value(Mayusculas, -1);
    }
    static const QHash<QString, int>& IndicesCampos(const std::shared_ptr<const TRegistroFacturaPreparada::TCampos>& C)
    {
        // The run's invoices share their fields: the places are made once.
        thread_local std::shared_ptr<const TRegistroFacturaPreparada::TCampos> sCampos;
        thread_local QHash<QString, int> sIndices;
        if (sCampos != C) {
            sCampos = C;
            sIndices.clear();
            if (C)
                for (int i = 0; i < C->Nombres.size(); ++i)
                    sIndices.insert(NombreEnMayusculas(QStringView(C->Nombres.at(i)).trimmed()), i);
        }
        return sIndices;
    }

private:
    const QString* fRegistro = nullptr;
    const TRegistroFacturaPreparada* fPreparada = nullptr;
    mutable std::optional<QHash<QString, QString>> fCampos;
};

// The invoice's row from a prepared row's values, as FilaInsercionFactura
// makes it from the row's text: the same columns, values and text. With
// Devolver, when FACTURA has every column of TFacturaGrabada, the insert
// also gives those columns of the row back (Devuelta true): the row it
// writes is the same.
bool FilaInsercionPreparada(fw::db::TDbConnection& C, const TFuenteFactura& Fuente, qlonglong Numero,
                            const QDateTime* Ahora, QString& Sql, QVariantList& Valores,
                            const QList<fw::db::TColumnInfo>* Leidas, bool Devolver, bool& Devuelta)
{
    Devuelta = false;
    const QList<fw::db::TColumnInfo> columnas = ColumnasInsercionFactura(C, Leidas);
    if (columnas.isEmpty())
        return false;
    const TRegistroFacturaPreparada& r = *Fuente.Preparada();
    // Per column of FACTURA: the place of its field in the prepared row
    // (-1 none), or -2 NumeroFactura, -3 Fecha, -4 Hora; made again when
    // the columns or the row's fields are others. The statement's text per
    // set of columns written (few: the empty dates vary).
    struct TLugares {
        QList<fw::db::TColumnInfo> Columnas;
        std::shared_ptr<const TRegistroFacturaPreparada::TCampos> Campos;
        QList<int> Lugares;
        // Whether the columns given back are all among Columnas.
        bool Devolvibles = false;
        QHash<QByteArray, QString> Textos;
    };
    thread_local TLugares sLugares;
    if (sLugares.Campos != r.Campos || sLugares.Columnas.constData() != columnas.constData()
        || sLugares.Columnas.size() != columnas.size()) {
        sLugares.Columnas = columnas;
        sLugares.Campos = r.Campos;
        sLugares.Lugares.clear();
        sLugares.Textos.clear();
        QSet<QString> nombres;
        for (const fw::db::TColumnInfo& col : columnas)
            nombres.insert(NombreEnMayusculas(col.Name));
        sLugares.Devolvibles = true;
        for (const QString& devuelta : TFacturaGrabada::Columnas())
            sLugares.Devolvibles = sLugares.Devolvibles && nombres.contains(NombreEnMayusculas(devuelta));
        for (const fw::db::TColumnInfo& col : columnas) {
            const QString nombre = NombreEnMayusculas(col.Name);
            sLugares.Lugares << (nombre == QLatin1String("NUMEROFACTURA") ? -2
                                 : nombre == QLatin1String("FECHA")       ? -3
                                 : nombre == QLatin1String("HORA")        ? -4
                                                                          : Fuente.Indice(nombre));
        }
    }
    QByteArray escritas(columnas.size(), '-');
    Valores.clear();
    try {
        for (int i = 0; i < columnas.size(); ++i) {
            const fw::db::TColumnInfo& col = columnas.at(i);
            const int lugar = sLugares.Lugares.at(i);
            QVariant v;
            if (lugar == -2) {
                v = ValorComoCampo(Numero, col.Kind);
            } else if (Ahora && lugar == -3) {
                v = ValorComoCampo(QDateTime(Ahora->date(), QTime(0, 0)), col.Kind);
            } else if (Ahora && lugar == -4) {
                const QTime t = Ahora->time();
                v = ValorComoCampo(QTime(t.hour(), t.minute(), t.second()), col.Kind);
            } else {
                const int campo = lugar >= 0 ? lugar : Fuente.Indice(NombreEnMayusculas(col.Name));
                if (campo >= 0)
                    v = ValorCampoPreparado(r.Valores.value(campo), r.Campos->Tipos.value(campo), col.Kind);
            }
            if (!DentroDeLimites(v, col))
                return false;
            v = fw::db::ValorNeutroEscritura(v, col.Kind);
            if (!v.isValid() || v.isNull())
                continue;
            escritas[i] = '+';
            Valores << v;
        }
    } catch (const std::exception&) {
        return false;
    }
    Devuelta = Devolver && sLugares.Devolvibles;
    if (Devuelta)
        escritas += 'R';
    if (sLugares.Textos.size() > 16)
        sLugares.Textos.clear();
    QString& texto = sLugares.Textos[escritas];
    if (texto.isEmpty()) {
        QString nombres, marcas;
        for (int i = 0; i < columnas.size(); ++i) {
            if (escritas.at(i) != '+')
                continue;
            if (!nombres.isEmpty()) {
                nombres += u',';
                marcas += u',';
            }
            nombres += columnas.at(i).Name;
            marcas += u'?';
        }
        texto = QStringLiteral("INSERT INTO FACTURA (") + nombres + QStringLiteral(") VALUES (") + marcas + u')';
        if (Devuelta)
            texto += QStringLiteral(" RETURNING ") + TFacturaGrabada::Columnas().join(QStringLiteral(", "));
    }
    Sql = texto;
    return true;
}

// Inserts the invoice, its number drawn or given; the number, or 0 with
// Resultado the error. The insert is one transaction level, open on return
// when the number is given back (the caller commits or rolls it back).
// Grabada (a prepared row's insert only) receives the row as the insert
// gave it back, or nothing (Valores empty).
qlonglong InsertarFacturaNum(fw::db::TDbConnection& C, int Serie, const TFuenteFactura& Fuente, bool FechaArt17Propia,
                             QString& Resultado, bool Preparada = false, bool NumeroForzado = false,
                             TFacturaGrabada* Grabada = nullptr)
{
    if (Grabada)
        *Grabada = {};
    const QString funcion = FuncionSerieNum(C, Serie);
    // A prepared invoice keeps its date; a forced number is taken as given.
    const bool encadenada = !SinEncadenar(funcion) && !NumeroForzado;
    const bool terceros = Fuente.Texto(QStringLiteral("ESFACTURATERCEROS")).trimmed() == QLatin1String("SI");
    const QString sinNumero = QStringLiteral("Error: No se ha podido determinar un número de factura para la serie ")
                              + QString::number(Serie) + u'.';
    // The keyed table, opened only for a row that cannot be written bound.
    TZRBTable tabla;
    tabla.SetConexionDirecta(&C);
    tabla.SetTableName(QStringLiteral("FACTURA"));
    // The columns as the first try's row is made from them (a later try
    // reads them again: a failure may have made them forgotten).
    std::optional<QList<fw::db::TColumnInfo>> leidas = ColumnasTablaFactura(C, QStringLiteral("FACTURA"));
    if (leidas->isEmpty()) {
        leidas.reset();
        try {
            tabla.Open();
        } catch (const std::exception& e) {
            Resultado = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
            return 0;
        }
    }
    qlonglong numero = 0;
    for (int intento = 1;; ++intento) {
        if (encadenada) {
            numero = TMDFacturacion::NuevoNumeroFactura(Serie);
        } else {
            bool ok = false;
            numero = Fuente.Texto(QStringLiteral("NUMEROFACTURA")).trimmed().toLongLong(&ok);
            if (!ok)
                numero = -1;
        }
        if (numero <= 0) {
            Resultado = sinNumero;
            return 0;
        }
        if (!C.BeginTransaction()) {
            Resultado = QStringLiteral("Error: ") + C.LastError().Text;
            return 0;
        }
        fw::db::TDbError fallo;
        // The row bound, as one statement kept for the run; through the
        // keyed table when it cannot be written so.
        const bool conFecha = encadenada && !Preparada && !terceros && !(FechaArt17Propia && funcion == kArt17);
        const QDateTime ahora = conFecha ? C.ServerNow() : QDateTime();
        QString sql;
        QVariantList valores;
        bool porTabla = true;
        const QList<fw::db::TColumnInfo>* columnas = leidas ? &*leidas : nullptr;
        bool devuelta = false;
        const bool fila = Fuente.Preparada()
                              ? FilaInsercionPreparada(C, Fuente, numero, conFecha ? &ahora : nullptr, sql, valores,
                                                       columnas, Grabada != nullptr, devuelta)
                              : FilaInsercionFactura(C, Fuente.Campos(), numero, conFecha ? &ahora : nullptr, sql,
                                                     valores, columnas);
        leidas.reset();
        if (fila) {
            const int n = devuelta ? static_cast<int>(TFacturaGrabada::kColumnas) : 0;
            QVariantList dada;
            if (C.ReadRows(sql, valores, n, [&](const QVariant* v) { dada = QVariantList(v, v + n); }, &fallo)) {
                if (devuelta && dada.size() == n)
                    *Grabada = {numero, std::move(dada)};
                return numero;
            }
            // A number taken is told below; any other failure may be a
            // table changed since its columns were read: they are read
            // again, and the row goes through the keyed table, which tells
            // its own failure.
            porTabla = fallo.Class != fw::db::TDbErrorClass::KeyViolation;
            if (porTabla)
                OlvidarColumnasTablaFactura(C, QStringLiteral("FACTURA"));
            // Where the failure ended the transaction (the statement ran
            // without a savepoint of its own) the invoice's level, which
            // holds nothing else yet, is undone and begun again for the
            // keyed table; a taken number undoes it below.
            if (porTabla && C.TransaccionFallida() && !(C.Rollback() && C.BeginTransaction())) {
                const QString sistema = fw::db::TextoSistemaErrorMotor(fallo);
                Resultado = QStringLiteral("Error: ") + (sistema.isEmpty() ? fallo.Text : sistema);
                return 0;
            }
        }
        if (porTabla) try {
            if (!tabla.Active())
                tabla.Open();
            tabla.Append();
            const QHash<QString, QString>& campos = Fuente.Campos();
            for (fw::dataset::TField* f : tabla.Fields()) {
                const auto valor = campos.constFind(NombreEnMayusculas(f->FieldName()));
                if (valor != campos.cend())
                    f->SetAsString(*valor);
            }
            tabla.FieldByName(QStringLiteral("NumeroFactura"))->SetValue(numero);
            if (conFecha) {
                tabla.FieldByName(QStringLiteral("Fecha"))->SetValue(QDateTime(ahora.date(), QTime(0, 0)));
                tabla.FieldByName(QStringLiteral("Hora"))->SetValue(QTime(ahora.time().hour(), ahora.time().minute(),
                                                                          ahora.time().second()));
            }
            tabla.Post();
            return numero;
        } catch (const fw::db::TDbException& e) {
            fallo = e.Error;
        } catch (const std::exception& e) {
            fallo.Class = fw::db::TDbErrorClass::Other;
            fallo.Text = QString::fromUtf8(e.what());
        }
        fw::dataset::CancelarTrasFallo(&tabla);
        fw::dataset::MejorEsfuerzo("Deshacer la factura no grabada", [&] { C.Rollback(); });
        if (fallo.Class != fw::db::TDbErrorClass::KeyViolation) {
            const QString sistema = fw::db::TextoSistemaErrorMotor(fallo);
            Resultado = QStringLiteral("Error: ") + (sistema.isEmpty() ? fallo.Text : sistema);
            return 0;
        }
        // The number is taken: a chained series draws again, a given number
        // stays taken.
        if (!encadenada || intento >= kIntentosNumero) {
            Resultado = QStringLiteral("Error: El número de factura ") + QString::number(numero)
                        + QStringLiteral(" ya existe.");
            return 0;
        }
    }
}

// The invoice's level closed: kept when it was linked (Enlazada), undone
// otherwise; Resultado the number or the failure.
void CerrarFacturaNum(fw::db::TDbConnection& C, qlonglong Numero, bool Enlazada, QString& Resultado)
{
    if (!Enlazada) {
        Resultado = QStringLiteral("Error: ") + C.LastError().Text;
        fw::dataset::MejorEsfuerzo("Deshacer la factura sin enlazar", [&] { C.Rollback(); });
        return;
    }
    if (!C.Commit()) {
        Resultado = QStringLiteral("Error: ") + C.LastError().Text;
        return;
    }
    Resultado = QString::number(Numero);
}

} // namespace tmdFacturacionNumeracion

using namespace tmdFacturacionNumeracion;

QString TMDFacturacion::ParametroGeneral(const char* Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const fw::dataset::TField* campo = ModuloDatos->ParamGenerales->FindField(QLatin1String(Campo));
    return campo ? campo->AsString().trimmed() : QString();
}

TServiciosFiscalesFacturacion& TMDFacturacion::ServiciosFiscales()
{
    static TServiciosFiscalesFacturacion servicios;
    return servicios;
}

void TMDFacturacion::AsignarNumeroFactura(int CodigoSerie, const QString& Registro, QString& Resultado)
{
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    const qlonglong numero = InsertarFacturaNum(*c, CodigoSerie, TFuenteFactura(Registro), true, Resultado);
    if (numero <= 0)
        return;
    bool enlazada = true;
    if (TMDFacturacion::ParametroGeneral("TieneTicketBAI") == QLatin1String("SI")) {
        const bool demo = TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                                            QStringLiteral("ModoDemo"), QString())
                              .contains(QLatin1String("TicketBAIDemo"));
        const QDate desde = QDate::currentDate().year() == 2020 ? QDate(2020, 1, 1) : QDate(2021, 1, 1);
        enlazada = EnlazarFacturaAnterior(numero, CodigoSerie, !demo, desde);
    }
    CerrarFacturaNum(*c, numero, enlazada, Resultado);
}

void TMDFacturacion::AsignarNumeroFacturaProvisional(int CodigoSerie, const QString& Registro, QString& Resultado,
                                                     const QString& Opciones)
{
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    const auto& validar = ServiciosFiscales().EnviarFacturaVerifactu;
    if (!validar) {
        Resultado = QStringLiteral("Error: No está disponible el servicio de VRQ.");
        return;
    }
    const qlonglong numero = InsertarFacturaNum(*c, CodigoSerie, TFuenteFactura(Registro), false, Resultado);
    if (numero <= 0)
        return;
    QString opciones = Opciones;
    if (opciones.isEmpty() && Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional")))
        opciones = QStringLiteral("FacturacionProvisional");
    const QString respuesta = validar(numero, QStringLiteral("Validar"), opciones);
    bool ok = !respuesta.contains(QLatin1String("Error:"));
    QString error = respuesta;
    if (ok && TMDFacturacion::ParametroGeneral("TieneVRQ") == QLatin1String("SI") && !EnlazarFacturaAnterior(numero, CodigoSerie, false,
                                                                                            QDate(2025, 7, 29))) {
        ok = false;
        error = QStringLiteral("Error: ") + c->LastError().Text;
    }
    if (!ok) {
        // The refused invoice was never committed: its level is undone.
        fw::dataset::MejorEsfuerzo("Deshacer la factura rechazada", [&] { c->Rollback(); });
        Resultado = error;
        return;
    }
    if (!c->Commit()) {
        Resultado = QStringLiteral("Error: ") + c->LastError().Text;
        return;
    }
    Resultado = QString::number(numero);
}

namespace {

// A prepared invoice written under a number of its series (or its own,
// forced) and linked to the one before; Resultado the number or the error.
void GrabarDesdeFuente(int CodigoSerie, const TFuenteFactura& Fuente, bool NumeroForzado, QString& Resultado,
                       TFacturaGrabada* Grabada = nullptr)
{
    Resultado.clear();
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    const qlonglong numero =
        InsertarFacturaNum(*c, CodigoSerie, Fuente, false, Resultado, true, NumeroForzado, Grabada);
    if (numero <= 0)
        return;
    CerrarFacturaNum(*c, numero, TMDFacturacion::EnlazarFacturaAnterior(numero, CodigoSerie, false, {}, Grabada),
                     Resultado);
}

} // namespace

void TMDFacturacion::GrabarFacturaPreparada(int CodigoSerie, const QString& Registro, bool NumeroForzado,
                                            QString& Resultado)
{
    GrabarDesdeFuente(CodigoSerie, TFuenteFactura(Registro), NumeroForzado, Resultado);
}

void TMDFacturacion::GrabarFacturaPreparada(int CodigoSerie, const TRegistroFacturaPreparada& Registro,
                                            bool NumeroForzado, QString& Resultado, TFacturaGrabada* Grabada)
{
    if (Grabada)
        *Grabada = {};
    // A text with a line break reads otherwise as a "Campo=Valor" line: such
    // a row goes as its text, as it always went.
    bool conSaltos = !Registro.Campos || Registro.Campos->Nombres.size() != Registro.Valores.size();
    for (int i = 0; !conSaltos && i < Registro.Valores.size(); ++i) {
        const QVariant& v = Registro.Valores.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(v.constData());
            conSaltos = t.contains(u'\r') || t.contains(u'\n');
        }
    }
    if (conSaltos) {
        GrabarFacturaPreparada(CodigoSerie, Registro.Texto(), NumeroForzado, Resultado);
        return;
    }
    GrabarDesdeFuente(CodigoSerie, TFuenteFactura(Registro), NumeroForzado, Resultado, Grabada);
}

const QStringList& TFacturaGrabada::Columnas()
{
    // The due dates' read of the invoice, in its order, and the time the
    // chain asks for.
    static const QStringList columnas{
        QStringLiteral("Fecha"),          QStringLiteral("CodigoFPago"),          QStringLiteral("CodigoCliente"),
        QStringLiteral("EmpresaContable"), QStringLiteral("FechaFinalPeriodo"),   QStringLiteral("TotalFactura"),
        QStringLiteral("ImporteAnticipo"), QStringLiteral("ImporteRetencionIRPF"), QStringLiteral("CodigoMoneda"),
        QStringLiteral("Cambio"),         QStringLiteral("CodigoEntidad"),        QStringLiteral("CodigoSucursal"),
        QStringLiteral("DigitosControl"), QStringLiteral("NumeroCuenta"),         QStringLiteral("CodigoIBAN"),
        QStringLiteral("CodigoSWIFT"),    QStringLiteral("Hora")};
    return columnas;
}

QString TRegistroFacturaPreparada::Texto() const
{
    QString r;
    if (!Campos)
        return r;
    for (int i = 0; i < Campos->Nombres.size(); ++i)
        r += Campos->Nombres.at(i) + u'=' + fw::dataset::TField::TextoDeValor(Valores.value(i), Campos->Tipos.value(i))
             + QStringLiteral("\r\n");
    return r;
}

bool TMDFacturacion::EnlazarFacturaAnterior(qlonglong NumeroFactura, int CodigoSerie, bool ConFirma, const QDate& Desde,
                                            const TFacturaGrabada* Grabada)
{
    Q_UNUSED(Desde);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QString funcion = FuncionSerieNum(*c, CodigoSerie);
    if (SinEncadenar(funcion))
        return true;
    QVariant fecha, hora;
    bool hay = false;
    // The row this transaction wrote, as its insert gave it back.
    if (Grabada && Grabada->De(NumeroFactura)) {
        hay = true;
        fecha = Grabada->Valores.at(TFacturaGrabada::kFecha);
        hora = Grabada->Valores.at(TFacturaGrabada::kHora);
    } else if (!c->ReadRows(QStringLiteral("SELECT Fecha, Hora FROM FACTURA WHERE NumeroFactura = ?"), {NumeroFactura},
                            2, [&](const QVariant* v) {
                                hay = true;
                                fecha = v[0];
                                hora = v[1];
                            })) {
        return false;
    }
    if (!hay)
        return true;
    const QList<TSerieNum> series = SeriesConRango(*c);
    const QString funcionNueva = series.isEmpty() ? funcion : FuncionDeNumero(series, NumeroFactura);
    const bool propia = funcionNueva == kAutoencadenadas;

    // Candidates: not later than the new invoice, nobody's predecessor
    // yet; the series whose invoices do not join the chain are left out by
    // their ranges, and each candidate's own series is checked below.
    // The invoices are read newest first, a page at a time, each with
    // the one (not the new one) that follows it already, if any: the date's
    // index gives the order and the predecessor's index the answer, so the
    // read stops near the chain's end however many invoices stand before it
    // (asked as "nobody follows it" of every invoice, the engines compared
    // the whole table with itself for every new invoice).
    // The follower is asked row by row (a subquery of one row, which the
    // engines answer by the index for each invoice read, where an EXISTS
    // may be answered by hashing the whole table first).
    QString sql = QStringLiteral("SELECT F.NumeroFactura, (SELECT X.NumeroFactura FROM FACTURA X WHERE "
                                 "X.NumeroFacturaAnterior = F.NumeroFactura AND X.NumeroFactura <> ? LIMIT 1) "
                                 "FROM FACTURA F WHERE F.NumeroFactura <> ?");
    QVariantList valores{NumeroFactura, NumeroFactura};
    if (fecha.isNull()) {
        sql += QStringLiteral(" AND F.Fecha IS NULL");
    } else {
        sql += QStringLiteral(" AND (F.Fecha IS NULL OR F.Fecha < ? OR (F.Fecha = ? AND ");
        valores << fecha << fecha;
        if (hora.isNull()) {
            sql += QStringLiteral("F.Hora IS NULL))");
        } else {
            sql += QStringLiteral("(F.Hora IS NULL OR F.Hora <= ?)))");
            valores << hora;
        }
    }
    if (ConFirma)
        sql += QStringLiteral(" AND COALESCE(F.FirmaFactura, '') <> ''");
    const auto fuera = [](const QString& f) { return SinEncadenar(f) || f == kAutoencadenadas; };
    if (propia) {
        // A series that chains within itself: its own range only.
        const TSerieNum* propiaSerie = nullptr;
        for (const TSerieNum& s : series)
            if (NumeroFactura >= s.Desde && NumeroFactura <= s.Hasta && s.Funcion == kAutoencadenadas
                && (!propiaSerie || s.Hasta - s.Desde < propiaSerie->Hasta - propiaSerie->Desde))
                propiaSerie = &s;
        if (propiaSerie) {
            sql += QStringLiteral(" AND F.NumeroFactura BETWEEN ? AND ?");
            valores << propiaSerie->Desde << propiaSerie->Hasta;
        }
    } else {
        for (const TSerieNum& s : series)
            if (fuera(s.Funcion)) {
                sql += QStringLiteral(" AND F.NumeroFactura NOT BETWEEN ? AND ?");
                valores << s.Desde << s.Hasta;
            }
    }
    sql += QStringLiteral(" ORDER BY F.Fecha DESC, F.Hora DESC, F.NumeroFactura DESC");
    // Ranges nested in an excluded one may still chain: up to twenty
    // candidates are judged, in order, each by the series it belongs to.
    // The newest one is asked alone first: it is the one wanted unless
    // another series or a follower stands in the way. The server plans a
    // statement kept prepared once, for the table as it was then: asked for
    // one row it reads the date's index at any size, where the plan of a
    // page made while the table was small reads and sorts the whole table,
    // and keeps doing so as the table grows.
    constexpr int kPagina = 32;
    constexpr int kCandidatos = 20;
    qlonglong anterior = 0;
    int candidatos = 0;
    for (int desde = 0, filasPagina = 1; anterior == 0 && candidatos < kCandidatos;
         desde += filasPagina, filasPagina = kPagina) {
        QString pagina = sql + QStringLiteral(" LIMIT %1").arg(filasPagina);
        if (desde > 0)
            pagina += QStringLiteral(" OFFSET %1").arg(desde);
        int filas = 0;
        if (!c->ReadRows(pagina, valores, 2, [&](const QVariant* v) {
                ++filas;
                if (anterior > 0 || candidatos >= kCandidatos || !v[1].isNull())
                    return;
                ++candidatos;
                const qlonglong n = static_cast<qlonglong>(fw::db::NumeroDeValor(v[0]));
                const QString f = series.isEmpty() ? QString() : FuncionDeNumero(series, n);
                if (propia ? f == kAutoencadenadas : !fuera(f))
                    anterior = n;
            }))
            return false;
        if (filas < filasPagina)
            break;
    }
    // Kept prepared by the connection: the same text for every invoice.
    return c->ReadRows(QStringLiteral("UPDATE FACTURA SET NumeroFacturaAnterior = ? WHERE NumeroFactura = ?"),
                       {anterior > 0 ? QVariant(anterior) : QVariant(QMetaType::fromType<qlonglong>()), NumeroFactura},
                       0, [](const QVariant*) { });
}

int TMDFacturacion::GetSerieFacturaAlbaran(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return -1;
    bool hay = false;
    QString terceros, rectificada;
    if (!c->ReadRows(QStringLiteral("SELECT EsFacturaTerceros, NumeroFacturaRectificada FROM ALBARAN "
                                    "WHERE NumeroAlbaran = ?"),
                     {NumeroAlbaran}, 2, [&](const QVariant* v) {
                         hay = true;
                         terceros = v[0].toString().trimmed();
                         rectificada = v[1].toString().trimmed();
                     })
        || !hay)
        return -1;
    return GetSerieFacturaAlbaran(NumeroAlbaran, terceros, rectificada);
}

int TMDFacturacion::GetSerieFacturaAlbaran(int NumeroAlbaran, const QString& EsFacturaTerceros,
                                           const QString& NumeroFacturaRectificada)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return -1;
    const QString terceros = EsFacturaTerceros.trimmed();
    const QString rectificada = NumeroFacturaRectificada.trimmed();
    const auto primeraDeFuncion = [&](const QString& Funcion) {
        int serie = -1;
        c->ReadRows(QStringLiteral("SELECT Codigo FROM SERIE WHERE Funcion = ? ORDER BY Codigo"), {Funcion}, 1,
                    [&](const QVariant* v) {
                        if (serie < 0)
                            serie = v[0].toInt();
                    });
        return serie;
    };
    if (terceros == QLatin1String("SI"))
        return primeraDeFuncion(kTerceros);
    if (!rectificada.isEmpty())
        return primeraDeFuncion(kRectificativas);
    const int propia = SerieDeNumeroFactura(*c, NumeroAlbaran, QString());
    if (Parametro(QStringLiteral("ForzarNFacturaANAlbaran")) == QLatin1String("SI"))
        return propia;
    const int automatica = Parametro(QStringLiteral("SerieFacturacionAuto")).toInt();
    return automatica > 0 ? automatica : propia;
}
