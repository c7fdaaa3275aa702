// Line numbers of documents (header and numbered lines), column sums over
// a document's lines, and opening a gap in the numbering to insert a line.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/SeparadoresClave.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "data/TZRBTable_Interno.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <memory>

using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosContadores {

// The primary-key fields of a keyed table, in key order, from the catalog
// the connection keeps (read again only when a table has changed).
QStringList ClavePrimariaTabla(TZRBTable& Tabla)
{
    TDbConnection& c = TZRBTableInterno::Conexion(Tabla);
    QString logica, tabla;
    TZRBTableInterno::PartesNombre(Tabla, c, logica, tabla);
    return c.TableCatalog(logica, tabla).PrimaryKey();
}

// A table name of the company database split into logical database and
// bare name ("EMPRESA01.PEDI" or "PEDI").
void PartesNombreTabla(TDbConnection& C, const QString& Nombre, QString& Logica, QString& Tabla)
{
    const int punto = Nombre.lastIndexOf(QLatin1Char('.'));
    Logica = punto > 0 ? Nombre.left(Nombre.indexOf(QLatin1Char('.'))) : C.LogicalDatabase();
    Tabla = punto > 0 ? Nombre.mid(punto + 1) : Nombre;
}

// The kind of a column by name (without regard to case); Text when unknown,
// so that a value then travels as the text it was given.
TColumnKind ClaseColumna(const QList<fw::db::TColumnInfo>& Columnas, const QString& Nombre)
{
    for (const fw::db::TColumnInfo& c : Columnas)
        if (c.Name.compare(Nombre, Qt::CaseInsensitive) == 0)
            return c.Kind;
    return TColumnKind::Text;
}

// A line number held as text counts only when it is made of digits: the
// expression is the number, or NULL for any other text (NULLs take part in
// neither MAX nor the comparisons with the bounds). Written with LTRIM's
// character set, which both engines know, and under CASE so that no engine
// casts a text that is not a number; no comparison with the empty literal,
// which the statement service would widen.
QString NumeroDeTexto(const QString& Campo)
{
    return QStringLiteral("(CASE WHEN LENGTH(TRIM(%1)) > 0 AND LENGTH(LTRIM(TRIM(%1), '0123456789')) = 0 "
                          "THEN CAST(TRIM(%1) AS BIGINT) END)")
        .arg(Campo);
}

// The WHERE text of the sums: field = value for each pair with both given,
// up to the first empty field name. Values are bound with their column's kind.
QString CondicionesSuma(const QString& Campos, const QString& Valores, const QList<fw::db::TColumnInfo>& Columnas,
                        QVariantList& Parametros, bool& Valida)
{
    Valida = true;
    QStringList campos;
    for (const QString& c : Campos.split(QLatin1Char(';'))) {
        if (c.trimmed().isEmpty())
            break;
        campos << c.trimmed();
    }
    // A value keeps a ";" of its own where the fields' kinds can tell.
    QList<TColumnKind> tipos;
    for (const QString& c : std::as_const(campos))
        tipos << ClaseColumna(Columnas, c);
    const QStringList valores = fw::separadoresClave::ValoresClave(Valores, tipos);
    QStringList condiciones;
    for (int i = 0; i < campos.size(); ++i) {
        const QString campo = campos.at(i);
        const QString valor = valores.value(i);
        if (valor.isEmpty())
            continue;
        if (!fw::moduloDatos::EsNombreCampoValido(campo)) {
            Valida = false;
            return QString();
        }
        condiciones << QLatin1Char('(') + campo + QStringLiteral(" = ?)");
        Parametros << TZRBTableInterno::ValorDeClase(valor, ClaseColumna(Columnas, campo));
    }
    return condiciones.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
}

// The sum on a connection; 0 on any failure, after the query service's
// warning when the statement itself fails.
long double SumaEn(TDbConnection& C, const QString& NombreSQL, const QString& Logica, const QString& Tabla,
                   const QString& Campos, const QString& Valores, const QString& Columna)
{
    if (!fw::moduloDatos::EsNombreTablaValido(NombreSQL) || !fw::moduloDatos::EsNombreCampoValido(Columna))
        return 0;
    const QList<fw::db::TColumnInfo> columnas = C.Dialect().Columns(C, Logica, Tabla);
    QVariantList parametros;
    bool valida = true;
    const QString where = CondicionesSuma(Campos, Valores, columnas, parametros, valida);
    if (!valida)
        return 0;
    const QString sql = QStringLiteral("SELECT SUM(") + Columna + QStringLiteral(") FROM ") + NombreSQL + where;
    fw::db::TDbError error;
    const QVariant suma = C.Scalar(sql, parametros, &error);
    if (error.Class != fw::db::TDbErrorClass::None) {
        fw::moduloDatos::InformarFallaEjecucion(error.Text, sql, false);
        return 0;
    }
    bool ok = false;
    const double valor = suma.toDouble(&ok);
    return ok ? static_cast<long double>(valor) : 0;
}

// Opens the work table of a line insertion (primary index, no filter, no
// range). A failed opening is tried again a bounded number of times (a
// table another user holds may be free a moment later).
bool AbrirTablaInsercion(TModuloDatos& Modulo, TZRBTable& Tabla, int Intentos)
{
    for (int i = 0; i < Intentos; ++i)
        if (Modulo.AbrirEIniciarTablaOK(&Tabla))
            return true;
    return false;
}

} // namespace moduloDatosContadores

int TModuloDatos::ContadorLinea(TZRBTable* Tabla, int Incremento, int ValorMin, int ValorMax)
{
    if (!Tabla)
        return Incremento;
    QString sql;
    QVariantList parametros;
    bool esTexto = false;
    TDbConnection* conexion = nullptr;
    try {
        conexion = &TZRBTableInterno::Conexion(*Tabla);
        const QStringList clave = moduloDatosContadores::ClavePrimariaTabla(*Tabla);
        if (clave.isEmpty())
            return Incremento;
        const QString linea = clave.last();
        fw::dataset::TField* campoLinea = Tabla->FindField(linea);
        esTexto = campoLinea && (campoLinea->DataType() == TColumnKind::Text);
        const QString numero = esTexto ? moduloDatosContadores::NumeroDeTexto(linea) : linea;

        QStringList condiciones;
        if (ValorMin != -1) {
            condiciones << numero + QStringLiteral(" >= ?");
            parametros << ValorMin;
        }
        if (ValorMax != -1) {
            condiciones << numero + QStringLiteral(" <= ?");
            parametros << ValorMax;
        }
        // The document is the current record's: its leading key values,
        // each bound with its own type. A Null value matches no line.
        for (int i = 0; i < clave.size() - 1; ++i) {
            fw::dataset::TField* campo = Tabla->FieldByName(clave.at(i));
            condiciones << clave.at(i) + QStringLiteral(" = ?");
            parametros << campo->Value();
        }
        QString where;
        for (const QString& c : condiciones)
            where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') + c
                     + QLatin1Char(')');
        sql = QStringLiteral("SELECT MAX(") + numero + QStringLiteral(") FROM ") + TZRBTableInterno::NombreSQL(*Tabla)
              + where;
    } catch (const std::exception&) {
        return Incremento;
    }
    const QString respuesta = EjecutarSentenciaADO(conexion, nullptr, sql, QString(),
                                                   esTexto ? QStringLiteral("Silenciosa") : QString(), parametros);
    if (EsFalloSentenciaSQL(respuesta))
        return Incremento;
    bool ok = false;
    const qlonglong maximo = respuesta.trimmed().toLongLong(&ok);
    return static_cast<int>((ok ? maximo : 0) + Incremento);
}

int TModuloDatos::ContadorLinea(const QString& NombreTabla, int Incremento)
{
    TDbConnection* c = ConexionEmpresaActiva();
    if (!c || !fw::moduloDatos::EsNombreTablaValido(NombreTabla))
        return Incremento;
    QString logica, tabla;
    moduloDatosContadores::PartesNombreTabla(*c, NombreTabla, logica, tabla);
    const QStringList clave = c->TableCatalog(logica, tabla).PrimaryKey();
    if (clave.isEmpty())
        return Incremento;
    const QString respuesta = EjecutarSentenciaADO(
        c, nullptr, QStringLiteral("SELECT MAX(") + clave.first() + QStringLiteral(") FROM ") + NombreTabla, QString(),
        QString(), {});
    bool ok = false;
    const qlonglong maximo = respuesta.trimmed().toLongLong(&ok);
    return static_cast<int>((ok ? maximo : 0) + Incremento);
}

long double TModuloDatos::SumaColumnaTabla(TZRBTable* Tabla, const QString& Campos, const QString& Valores,
                                           const QString& Columna)
{
    if (!Tabla)
        return 0;
    try {
        TDbConnection& c = TZRBTableInterno::Conexion(*Tabla);
        QString logica, tabla;
        TZRBTableInterno::PartesNombre(*Tabla, c, logica, tabla);
        const QString campos = Campos.isEmpty() ? Tabla->NombresCamposIndice().join(QLatin1Char(';')) : Campos;
        return moduloDatosContadores::SumaEn(c, TZRBTableInterno::NombreSQL(*Tabla), logica, tabla, campos, Valores,
                                             Columna);
    } catch (const std::exception&) {
        return 0;
    }
}

long double TModuloDatos::SumaColumnaTablaSinTabla(const QString& NombreTabla, const QString& Campos,
                                                   const QString& Valores, const QString& Columna)
{
    TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return 0;
    try {
        QString logica, tabla;
        moduloDatosContadores::PartesNombreTabla(*c, NombreTabla, logica, tabla);
        return moduloDatosContadores::SumaEn(*c, NombreTabla, logica, tabla, Campos, Valores, Columna);
    } catch (const std::exception&) {
        return 0;
    }
}

bool TModuloDatos::InsertaLineaTablaOK(TZRBTable* Tabla, const fw::dataset::TBookmark& Posicion)
{
    if (!Tabla || !Posicion.IsValid())
        return false;
    TDbConnection* conexion = nullptr;
    QStringList clave;
    try {
        conexion = &TZRBTableInterno::Conexion(*Tabla);
        clave = moduloDatosContadores::ClavePrimariaTabla(*Tabla);
    } catch (const std::exception&) {
        return false;
    }
    if (clave.isEmpty())
        return false;

    // The work table reads the caller's bookmark in the caller's order, so
    // it takes that order to find the line, then the primary one to move.
    auto aux = std::make_unique<TZRBTable>(this);
    aux->SetConexionDirecta(conexion);
    aux->SetTableName(Tabla->TableName());
    if (!moduloDatosContadores::AbrirTablaInsercion(*this, *aux, IntentosAperturaInsercionLinea)) {
        MensajeAviso(QStringLiteral("¡ Se ha producido un error insertando la línea !"));
        return false;
    }

    const QString linea = clave.last();
    QVariantList documento;
    int desde = 0;
    try {
        if (!Tabla->IndexFieldNames().isEmpty())
            aux->SetIndexFieldNames(Tabla->IndexFieldNames());
        else if (!Tabla->IndexName().isEmpty())
            aux->SetIndexName(Tabla->IndexName());
        aux->GotoBookmark(Posicion);
        for (int i = 0; i < clave.size() - 1; ++i)
            documento << aux->FieldByName(clave.at(i))->Value();
        desde = aux->FieldByName(linea)->AsInteger();
        aux->SetIndexFieldNames(QString());
        aux->SetIndexName(QString());
    } catch (const std::exception&) {
        return false;
    }

    // The lines to move, highest first, read before any moves.
    QList<QVariantList> mover;
    {
        QStringList condiciones;
        QVariantList parametros;
        for (int i = 0; i < documento.size(); ++i) {
            condiciones << clave.at(i) + QStringLiteral(" = ?");
            parametros << documento.at(i);
        }
        condiciones << linea + QStringLiteral(" >= ?");
        parametros << desde;
        auto q = conexion->Select(QStringLiteral("SELECT ") + linea + QStringLiteral(" FROM ")
                                      + TZRBTableInterno::NombreSQL(*Tabla) + QStringLiteral(" WHERE ")
                                      + condiciones.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + linea
                                      + QStringLiteral(" DESC"),
                                  parametros);
        if (!q) {
            MensajeAviso(QStringLiteral("¡ Se ha producido un error insertando la línea !"));
            return false;
        }
        while (q->next())
            mover << (QVariantList(documento) << q->value(0));
    }

    // All or nothing: a failed move leaves the document as it was.
    if (!conexion->BeginTransaction()) {
        MensajeAviso(QStringLiteral("¡ Se ha producido un error insertando la línea !"));
        return false;
    }
    bool ok = true;
    try {
        for (const QVariantList& claveFila : mover) {
            if (!aux->FindKey(claveFila))
                continue; // gone meanwhile: nothing to move
            QList<QPair<QString, QVariant>> valores;
            for (const fw::dataset::TField* campo : aux->Fields())
                if (campo->FieldKind() == fw::dataset::TFieldKind::Data)
                    valores.append({campo->FieldName(), campo->Value()});
            const int v = aux->FieldByName(linea)->AsInteger();
            aux->Append();
            for (const auto& [nombre, valor] : valores) {
                fw::dataset::TField* campo = aux->FieldByName(nombre);
                if (valor.isNull())
                    campo->Clear();
                else
                    campo->SetValue(valor);
            }
            aux->FieldByName(linea)->SetValue(v + 1);
            aux->Post();
            if (!aux->FindKey(claveFila))
                throw fw::dataset::TDataSetError(QStringLiteral("Línea desaparecida"));
            aux->Delete();
        }
    } catch (const std::exception&) {
        ok = false;
        fw::dataset::CancelarTrasFallo(aux.get());
    }
    if (ok)
        ok = conexion->Commit();
    if (!ok) {
        conexion->Rollback();
        fw::moduloDatos::MarcarTransaccionFallida(conexion);
        MensajeAviso(QStringLiteral("¡ Se ha producido un error insertando la línea !"));
    }
    aux->Close();
    return ok;
}
