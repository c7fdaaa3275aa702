/*
 * Reads the user's stored statements from FILTRO, works out the default values of their parameters
 * and runs them on a connection the caller passes in. The functions keep no state of their own;
 * those that reach the database go through the global ModuloDatos and give an empty or failed
 * result while it is null. EjecutarSentenciaUsuario is the central step: it binds the values, runs
 * the statement and can hand the rows over through CopiarEnMemoria, so they outlive the query.
 */
#include "tools/ConsultasUsuario.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "tools/InformesUsuario.h"

#include <QDate>
#include <QMdiSubWindow>
#include <QTimer>

namespace fw::consultasUsuario {

// Columna is joined into the SQL text and must therefore be program text, while Tipo and Nombre
// are bound. No module, no matching row and an empty value all come back as an empty string.
QString LeerFiltro(const QString& Tipo, const QString& Nombre, const QString& Columna)
{
    if (!ModuloDatos)
        return QString();
    // Columna is one of the row's own, named by the caller.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT ") + Columna + QStringLiteral(" FROM FILTRO WHERE NombreTabla = ? AND Descripcion = ?"),
        {Tipo, Nombre}, QStringLiteral("Open,Silencio"));
    return filas.isEmpty() || filas.first().isEmpty() ? QString() : filas.first().first().toString();
}

// Goes back from a translated title to the stored Descripcion: the names of this Tipo are the
// candidates, and TXIDIOMA tells which of them has Titulo as its text. Without a current language
// the title is already the name.
QString NombreDeTitulo(const QString& Titulo, const QString& Tipo)
{
    if (ConfiguracionPrograma().IdiomaActual().isEmpty() || !ModuloDatos)
        return Titulo;
    QStringList nombres;
    for (const QVariantList& fila :
         ModuloDatos->FilasSentencia(QStringLiteral("SELECT Descripcion FROM FILTRO WHERE NombreTabla = ?"), {Tipo},
                                     QStringLiteral("Open,Silencio")))
        nombres << fila.value(0).toString();
    // With no candidates the IN list below would be empty, which is not portable SQL.
    if (nombres.isEmpty())
        return QString();
    // Titulo goes first because its "?" precedes those of the IN list; two names give "?, ?" and
    // three bound values.
    QVariantList valores{Titulo};
    QStringList marcas;
    for (const QString& n : nombres) {
        valores << n;
        marcas << QStringLiteral("?");
    }
    const QString resultado = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT ClaveTexto FROM TXIDIOMA WHERE Texto = ? AND ClaveTexto IN (") + marcas.join(u", ")
            + QStringLiteral(") ORDER BY ClaveTexto"),
        QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"), valores);
    // When several names share the translation, the first in ClaveTexto order is taken.
    return EsFalloSentenciaSQL(resultado) ? QString() : LineasTexto(resultado).value(0);
}

// Maps each parameter to its default: "Dias(30)" gives Dias with "30", and an entry without a
// parenthesis gets an empty value. A repeated name keeps its last value.
QMap<QString, QString> ValoresPorDefecto(const QString& Sentencia)
{
    QMap<QString, QString> r;
    for (const QString& entrada :
         LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(Sentencia, QStringLiteral("ConValoresPorDefecto")))) {
        const int a = entrada.indexOf(QLatin1Char('('));
        if (a < 0) {
            r.insert(entrada, QString());
            continue;
        }
        // For "Dias(30)" a is 4 and the closing parenthesis is at 7, so 7 - 4 - 1 = 2 characters
        // are taken.
        QString valor = entrada.mid(a + 1, entrada.indexOf(QLatin1Char(')'), a) - a - 1);
        if (valor == QLatin1String("DiaActual"))
            valor = fw::FechaRegional(QDate::currentDate());
        r.insert(entrada.left(a), valor);
    }
    return r;
}

QString SinMarcas(QString Referencia)
{
    for (const char* m : {"$", "#", "&", "*", "\r", "\n"})
        Referencia.remove(QLatin1String(m));
    return Referencia;
}

void CerrarVentanaMdi(QWidget* Form)
{
    // Closing waits for the event loop, so the handler that asked for it finishes first. With Form
    // as the context object, the call is dropped if Form is destroyed before then.
    QTimer::singleShot(0, Form, [Form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget()))
            sub->close();
        else
            Form->close();
    });
}

QString ValorNeutro(QChar Marca)
{
    return Marca == u'#' ? QStringLiteral("0") : Marca == u'&' ? QStringLiteral("1/1/1900") : QString();
}

fw::db::TDbConnection* ConexionEmpresa()
{
    TContextoDatos* sc = ContextoDatos();
    TZRBDatabase* db = sc ? sc->Database() : nullptr;
    if (!db)
        return nullptr;
    if (!db->Connected())
        db->Open();
    return db->Conexion();
}

void CopiarEnMemoria(fw::dataset::TDataSet& Origen, fw::dataset::TMemDataSet& Destino)
{
    Destino.Close();
    Destino.FieldDefs.clear();
    // Definitions and row values are both taken in the order of Origen.Fields(), which keeps each
    // value under its own column.
    for (const fw::dataset::TField* campo : Origen.Fields())
        Destino.AddFieldDef(campo->FieldName(), campo->DataType(), campo->Size());
    QList<fw::dataset::TFila> filas;
    Origen.RecorrerFilas([&] {
        fw::dataset::TFila fila;
        for (const fw::dataset::TField* campo : Origen.Fields())
            fila << (campo->IsNull() ? QVariant() : campo->Value());
        filas << fila;
        return true;
    });
    Destino.SetFilas(filas);
    Destino.Open();
    Destino.First();
}

void MarcarCamposOcultos(fw::dataset::TDataSet& DataSet)
{
    if (!ModuloDatos)
        return;
    // Hidden columns stay in the dataset with their values; only Tag and Visible change.
    for (fw::dataset::TField* campo : DataSet.Fields())
        if (ModuloDatos->EsCampoNoVisibleUsuarioActual(campo->FieldName())) {
            campo->Tag = 999;
            campo->Visible = false;
        }
}

TEjecucionUsuario EjecutarSentenciaUsuario(fw::db::TDbConnection* Conexion, const QString& Sentencia,
                                           const QString& Valores, bool LecturaEscritura,
                                           fw::dataset::TMemDataSet* Filas)
{
    TEjecucionUsuario r;
    // Set before the checks, so the caller knows the kind of statement even when it is refused.
    r.EsConsulta = fw::informes::EsConsulta(Sentencia);
    if (!Conexion || !ModuloDatos) {
        r.Motivo = QStringLiteral("No hay conexión con la base de datos");
        return r;
    }
    if (!fw::informes::EsSentenciaUnica(Sentencia)) {
        r.Motivo = QStringLiteral("Sólo puede ejecutarse una sentencia cada vez");
        return r;
    }
    TZRBQuery query;
    query.SetConexionDirecta(Conexion);
    query.SoloLectura = !LecturaEscritura;
    query.SetSQLText(Sentencia);
    try {
        ModuloDatos->AsignaParametrosQuery(&query, Valores, QStringLiteral("ListasComoParametros"));
        // Kept before running, so the bound parameters are available even if the execution throws.
        r.Parametros = query.Params;
        if (r.EsConsulta) {
            query.Open();
            if (Filas)
                CopiarEnMemoria(query, *Filas);
            query.Close();
        } else {
            query.ExecSQL();
        }
        r.Correcta = true;
    } catch (const std::exception& e) {
        r.Motivo = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace fw::consultasUsuario
