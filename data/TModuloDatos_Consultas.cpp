// Queries prepared by the caller, inserts of record texts and the text
// handlers of date and time fields.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ValorNulo.h"
#include "platform/format/Regional.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosConsultas {

// Runs SQL through TZRBQuery objects, turns "field=value" texts into parameterised INSERTs, and
// formats field values for display. EjecutarQuery is the centre of the query half: it settles the
// database name, decides between Open and ExecSQL, and retries once after creating a missing
// table. FilasSentencia and RecorrerSentencia both go through it, one collecting the rows and the
// other handing them to a visitor, and PasarATemporal is its last step when "Temporal" is asked
// for. InsertSQL takes its own path: it reads the column kinds from the catalog, converts each
// text with ValorInsercion and sends the values as parameters. Success is a bool here, while the
// statement services it calls answer with a text that is empty when all went well.
const QString kAvisoEjecutarQuery = QStringLiteral("¡No es posible ejecutar la sentencia SQL. Motivo: ");
const QString kCajaEjecutarQuery = QStringLiteral("Hay un error en la siguiente Sentencia SQL: \r\n");

// Chooses between Open and ExecSQL when the caller's mode names neither. The match is made at the
// very first character, so a query preceded by blanks or a comment needs an explicit "Open" in the
// mode.
bool EmpiezaConsulta(const QString& TextoSQL)
{
    const QString t = TextoSQL.toUpper();
    for (const char* inicio : {"SELECT", "(SELECT", "WITH", "(WITH"})
        if (t.startsWith(QLatin1String(inicio)))
            return true;
    return false;
}

// A number in the SQL form ("." for decimals) or in the regional form
// (decimal comma, dots as thousands).
bool LeerNumeroInsercion(const QString& Texto, double& Valor)
{
    QString s = Texto.trimmed();
    // The comma decides the form: "1.234,56" loses its dots and becomes 1234.56, while "1234.56"
    // has no comma and is read as it stands. Dots must go before the comma is turned into one, or
    // the decimal point would be removed too.
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    Valor = QLocale::c().toDouble(s, &ok);
    return ok;
}

// ISO "yyyy-MM-dd[ HH:mm[:ss]]" (or "T" between) or the regional date and
// time; the empty date is no date (NULL).
bool LeerFechaInsercion(const QString& Texto, QVariant& Valor)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString t = Texto.trimmed();
    QDateTime fh;
    const QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch()) {
        // Groups that did not take part in the match are empty and toInt gives 0 for them, so
        // "2024-05-01" becomes midnight of that day. A text of ISO shape is not tried again as
        // regional: "2024-02-30" matches, gives an invalid date and is refused below.
        fh = QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                       QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
    } else if (!fw::LeerFechaHoraRegional(t, fh)) {
        return false;
    }
    if (!fh.isValid())
        return false;
    // An empty date still succeeds, with a null value: the column is written as NULL and the
    // insert goes on.
    Valor = fw::EsFechaVacia(fh) ? QVariant() : QVariant(fh);
    return true;
}

// The value of a ListaParametros line as it is bound for a column of that
// kind; false when the text cannot be such a value.
bool ValorInsercion(const QString& Texto, TColumnKind Tipo, QVariant& Valor)
{
    switch (Tipo) {
    case TColumnKind::DateTime:
        return LeerFechaInsercion(Texto, Valor);
    case TColumnKind::Time: {
        QTime hora;
        if (!fw::LeerHoraRegional(Texto.trimmed(), hora))
            return false;
        Valor = hora;
        return true;
    }
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt: {
        double numero = 0;
        // The number is read as a decimal first, so "12,00" is accepted as 12, while "12,5"
        // differs from its floor and is refused instead of being rounded.
        if (!LeerNumeroInsercion(Texto, numero) || numero != std::floor(numero))
            return false;
        Valor = static_cast<qlonglong>(numero);
        return true;
    }
    case TColumnKind::Decimal:
    case TColumnKind::Float: {
        double numero = 0;
        if (!LeerNumeroInsercion(Texto, numero))
            return false;
        Valor = numero;
        return true;
    }
    case TColumnKind::Boolean: {
        const QString t = Texto.trimmed().toUpper();
        static const QStringList verdad{QStringLiteral("TRUE"), QStringLiteral("SI"), QStringLiteral("S"),
                                        QStringLiteral("1"),    QStringLiteral("-1"), QStringLiteral("T")};
        static const QStringList falso{QStringLiteral("FALSE"), QStringLiteral("NO"), QStringLiteral("N"),
                                       QStringLiteral("0"), QStringLiteral("F")};
        // A word in neither list is an error and is not taken as false, so a mistyped value stops
        // the insert.
        if (!verdad.contains(t) && !falso.contains(t))
            return false;
        Valor = verdad.contains(t);
        return true;
    }
    case TColumnKind::Blob:
        Valor = Texto.toUtf8();
        return true;
    default:
        // Text kinds keep the value exactly as given, blanks at the ends included. InsertSQL also
        // lands here for a column it did not find in the catalog, because it starts from the Text
        // kind.
        Valor = Texto;
        return true;
    }
}

} // namespace moduloDatosConsultas

using namespace moduloDatosConsultas;

// Silencio holds back the two messages only. The connection's transaction is marked as failed in
// either case, so a silent failure still counts for whoever ends that transaction.
void fw::moduloDatos::InformarFalloQuery(TZRBQuery& Query, const QString& Motivo, bool Silencio)
{
    if (!Silencio) {
        MensajeAviso(kAvisoEjecutarQuery + Motivo);
        fw::ui::TMessageService::Instance().ShowMessage(kCajaEjecutarQuery + Query.SQLText());
    }
    TZRBDatabase* db = Query.Connection();
    MarcarTransaccionFallida(db ? db->Conexion() : nullptr);
}

// Returns false on failure after InformarFalloQuery, with two exceptions: an error in the retry
// after creating a table leaves as an exception, and a failed move to a temporary table returns
// false with no report from here. The query keeps the database name and the SQL text as changed
// here.
bool TModuloDatos::EjecutarQuery(TZRBQuery* Query, const QString& Modo)
{
    if (!Query)
        return false;
    if (Query->Plana)
        return EjecutarQueryPlana(Query, Modo, false);
    if (Query->Active())
        Query->Close();

    // A leading "?" marks a name to be used literally, without the mark. An empty name and
    // "DatabaseGeneral" are resolved through DatabaseNameConsulta, and other names stay as they
    // are.
    QString nombre = Query->DatabaseName();
    if (nombre.startsWith(QLatin1Char('?')))
        nombre = nombre.mid(1);
    else if (nombre.isEmpty())
        nombre = DatabaseNameConsulta(QStringLiteral("Database"));
    else if (nombre == QLatin1String("DatabaseGeneral"))
        nombre = DatabaseNameConsulta(nombre);
    if (nombre != Query->DatabaseName())
        Query->SetDatabaseName(nombre);

    QString modo = Modo;
    // An explicit Open or ExecSQL wins over the guess from the text. The option is appended with a
    // comma, so "Silencio" becomes "Silencio,Open" for a SELECT, and the other options remain
    // readable further down.
    if (!fw::moduloDatos::OpcionDada(modo, QStringLiteral("Open"))
        && !fw::moduloDatos::OpcionDada(modo, QStringLiteral("ExecSQL")))
        modo += EmpiezaConsulta(Query->SQLText()) ? QStringLiteral(",Open") : QStringLiteral(",ExecSQL");
    const bool abrir = fw::moduloDatos::OpcionDada(modo, QStringLiteral("Open"));
    if (abrir) {
        QString texto = Query->SQLText();
        // In SQL a comparison with NULL by "=" is never true, so "A = NULL" is rewritten as "A  IS
        // NULL ". This is done only for queries that are opened: in an UPDATE the same text would
        // be an assignment. The match respects case and works on the plain text.
        for (const char* comparacion : {"=NULL", "= NULL", "='NULL'", "= 'NULL'"})
            texto.replace(QLatin1String(comparacion), QStringLiteral(" IS NULL "));
        Query->SetSQLText(texto);
    }
    auto ejecutar = [&] {
        if (abrir)
            Query->Open();
        else
            Query->ExecSQL();
    };

    // A null motivo means success. The test below is isNull and not isEmpty, so a reason that is
    // empty but not null still counts as a failure.
    QString motivo;
    try {
        ejecutar();
    } catch (const fw::db::TDbException& e) {
        TContextoDatos* sc = ContextoDatos();
        // The conditions run in order, and tables are created only when there is a context and the
        // error is a missing table. If any of them fails, the original error is the one reported.
        if (!sc || !EsErrorTablaInexistente(e.Error)
            || !CreacionTablasSentenciaSQL(Query->SQLText(), Query->DatabaseName()))
            motivo = fw::moduloDatos::MotivoExcepcion(e);
        else
            ejecutar(); // with the table in place, an error here is the caller's
    } catch (const std::exception& e) {
        motivo = fw::moduloDatos::MotivoExcepcion(e);
    }
    // Reached with a reason only if the first attempt failed and was not retried. An exception
    // from the retry is thrown inside a handler, so the std::exception handler beside it does not
    // catch it and this report is skipped.
    if (!motivo.isNull()) {
        fw::moduloDatos::InformarFalloQuery(*Query, motivo,
                                            fw::moduloDatos::OpcionDada(modo, QStringLiteral("Silencio")));
        return false;
    }
    if (abrir && fw::moduloDatos::OpcionDada(modo, QStringLiteral("Temporal")))
        return PasarATemporal(Query);
    return true;
}

// An empty list can mean no rows or a failure; Correcta tells them apart. It is set to false at
// the start and to true only once the rows have been read.
QList<QVariantList> TModuloDatos::FilasSentencia(const QString& SentenciaSQL, const QVariantList& Valores,
                                                 const QString& Modo, QObject* Propietario, bool* Correcta)
{
    QList<QVariantList> filas;
    if (Correcta)
        *Correcta = false;
    const std::unique_ptr<TZRBQuery> consulta =
        Propietario ? std::make_unique<TZRBQuery>(Propietario) : NuevaConsultaServicios();
    consulta->SetSQLText(SentenciaSQL);
    consulta->Params = Valores;
    if (!EjecutarQuery(consulta.get(), Modo))
        return filas;
    const int columnas = consulta->FieldCount();
    consulta->RecorrerFilas([&] {
        QVariantList fila;
        fila.reserve(columnas);
        // Null fields are stored as an invalid QVariant, so callers can test for null without
        // knowing the column's type.
        for (const fw::dataset::TField* campo : consulta->Fields())
            fila.append(campo->IsNull() ? QVariant() : campo->Value());
        filas.append(std::move(fila));
        return true;
    });
    consulta->Close();
    if (Correcta)
        *Correcta = true;
    return filas;
}

namespace {

// A query that hands its rows on as it reads them (RecorrerSentencia):
// opened, it holds its fields and no rows.
class TConsultaRecorrida : public TZRBQuery {
public:
    TConsultaRecorrida(QObject* Owner, const std::function<void(const QVariant*)>& Visitar)
        : TZRBQuery(Owner), fVisitar(Visitar)
    { }

protected:
    void InternalOpen() override
    {
        TZRBDatabase* db = Connection();
        if (!db || SoloLectura) {
            // Its own connection, or a read-only level: read as any query,
            // then handed on row by row.
            TZRBQuery::InternalOpen();
            // The rows are taken before the query is emptied, and the visitor runs on this list.
            // The query therefore holds no rows while they are handed on, as in the direct path
            // below.
            const QList<fw::dataset::TFila> filas = FilasMemoria();
            AsignarFilas({});
            for (fw::dataset::TFila fila : filas) {
                for (QVariant& v : fila)
                    if (fw::dataset::EsValorNulo(v))
                        v = QVariant();
                fVisitar(fila.constData());
            }
            return;
        }
        if (!db->Connected())
            db->Open();
        QList<fw::dataset::TFieldDef> campos;
        // Rows go to the visitor during this call, while the field definitions are only kept in
        // campos. DefinirCampos comes afterwards, so a visitor must rely on column order and not
        // on the query's fields.
        RecorrerResultadoConsulta(
            *db->Conexion(), SQLText(), Params, [&](const QList<fw::dataset::TFieldDef>& Campos) { campos = Campos; },
            fVisitar);
        DefinirCampos(campos);
        AsignarFilas({});
    }

private:
    // Held by reference, not copied: the function must outlive the query. RecorrerSentencia meets
    // this because its query is a local that ends before its Visitar argument does.
    const std::function<void(const QVariant*)>& fVisitar;
};

} // namespace

// The visitor is called from within EjecutarQuery, when the query opens, so the name rules, table
// creation and failure messages above apply here too. A false result does not mean that no row was
// visited, since reading may fail partway. The array given to Visitar should be used only during
// the call.
bool RecorrerSentencia(TModuloDatos& Modulo, const QString& SentenciaSQL, const QVariantList& Valores,
                       const std::function<void(const QVariant* Valores)>& Visitar, const QString& Modo,
                       QObject* Propietario)
{
    TContextoDatos* sc = ContextoDatos();
    QObject* propietario = Propietario ? Propietario : (sc && sc->Propietario() ? sc->Propietario() : &Modulo);
    TConsultaRecorrida consulta(propietario, Visitar);
    consulta.SetSQLText(SentenciaSQL);
    consulta.Params = Valores;
    if (!Modulo.EjecutarQuery(&consulta, Modo))
        return false;
    consulta.Close();
    return true;
}

// The rows of an open query moved into a temporary table of the general
// database, which the query then reads.
bool TModuloDatos::PasarATemporal(TZRBQuery* Query)
{
    TContextoDatos* sc = ContextoDatos();
    const QString nombre = NombreTablaTemporal(this, 0);
    if (!sc || nombre.isEmpty())
        return false;
    QList<fw::dataset::TFieldDef> campos;
    QStringList columnas;
    // Names, kinds and sizes are gathered while the query is still open, since its fields describe
    // the result the new table must hold.
    for (const fw::dataset::TField* campo : Query->Fields()) {
        campos.append(fw::dataset::TFieldDef{campo->FieldName(), campo->DataType(), campo->Size()});
        columnas << campo->FieldName();
    }
    const QString sentencia = Query->SQLText();
    const QVariantList parametros = Query->Params;
    // From here on a failure returns false with the query closed, whereas the earlier return
    // leaves it open as it was.
    Query->Close();

    const QString general = AliasBaseDatosGeneral();
    if (!sc->CreacionTablaOK(nombre, QStringLiteral("?") + general, DefinicionTablaTemporal(campos, 0),
                             sc->CodigoEmpresaActual()))
        return false;
    const QString tabla = general + QLatin1Char('.') + nombre;
    // The rows are not copied from memory: the original statement runs again as the source of an
    // INSERT ... SELECT, which is why its parameters are passed along. The column list follows the
    // order of the query's fields, so it lines up with the SELECT.
    const QString insercion =
        EjecutarSentenciaSQLParametros(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (")
                                           + columnas.join(QStringLiteral(", ")) + QStringLiteral(") ") + sentencia,
                                       QStringLiteral("Database"), QString(), parametros);
    if (!insercion.isEmpty())
        return false;
    Query->SetSQLText(QStringLiteral("SELECT * FROM ") + tabla);
    // The new SELECT has no markers, so the parameters of the original statement must go before it
    // is opened.
    Query->Params.clear();
    try {
        Query->Open();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Builds a structure text with a title line and one line per field, numbered from 1. A first
// Integer field CODIGO gives "/C/1/CODIGO/ftInteger/0/", and a second text field NOMBRE of size 40
// gives "/C/2/NOMBRE/ftString/40/". Only texts carry a size; the other types write 0.
QString TModuloDatos::DefinicionTablaTemporal(const QList<fw::dataset::TFieldDef>& Campos, int NInstancia)
{
    QString texto = QStringLiteral("Tabla Temporal ") + QString::number(NInstancia) + QStringLiteral("\r\n");
    int numero = 0;
    for (const fw::dataset::TFieldDef& campo : Campos) {
        QString tipo;
        int tamano = 0;
        switch (campo.DataType) {
        case TColumnKind::Memo:
            tipo = QStringLiteral("ftMemo");
            break;
        case TColumnKind::Integer:
        case TColumnKind::BigInt:
            tipo = QStringLiteral("ftInteger");
            break;
        case TColumnKind::SmallInt:
        case TColumnKind::Boolean:
            tipo = QStringLiteral("ftSmallint");
            break;
        case TColumnKind::Decimal:
        case TColumnKind::Float:
            tipo = QStringLiteral("ftFloat");
            break;
        case TColumnKind::DateTime:
        case TColumnKind::Time:
            tipo = QStringLiteral("ftDateTime");
            break;
        case TColumnKind::Blob:
            tipo = QStringLiteral("ftBlob");
            break;
        default:
            // A text of unknown length (citext, a computed column) keeps
            // the widest the structure files give a text.
            tipo = QStringLiteral("ftString");
            tamano = campo.Size > 0 ? campo.Size : 255;
            break;
        }
        texto += QStringLiteral("/C/") + QString::number(++numero) + QLatin1Char('/') + campo.Name + QLatin1Char('/')
                 + tipo + QLatin1Char('/') + QString::number(tamano) + QStringLiteral("/\r\n");
    }
    return texto;
}

// The first line of ListaParametros is the table and each later one is "field=value". Everything
// is checked and converted before the INSERT is sent, so a bad name or value returns false with no
// row written. A missing table may already have been created by then.
bool TModuloDatos::InsertSQL(const QString& ListaParametros, const QString& NombreDatabase, const QString& Opciones)
{
    const bool silenciosa = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("Silenciosa"));
    const QStringList lineas = LineasTexto(ListaParametros);
    const QString tabla = lineas.value(0).trimmed();
    // Table and field names are joined into the SQL text, so they must pass the name checks;
    // values travel as parameters and need none. value(0) gives an empty text for an empty list
    // instead of reading out of range.
    if (!fw::moduloDatos::EsNombreTablaValido(tabla)) {
        fw::moduloDatos::InformarFallaEjecucion(TextoNombreTablaNoValido() + tabla, ListaParametros, silenciosa);
        return false;
    }

    QStringList nombres;
    QStringList valores;
    for (int i = 1; i < lineas.size(); ++i) {
        // Only the first "=" separates, so "NOTA=a=b" gives the field NOTA the value "a=b".
        const int igual = lineas[i].indexOf(QLatin1Char('='));
        const QString nombre = igual < 0 ? lineas[i] : lineas[i].left(igual);
        QString valor = igual < 0 ? QString() : lineas[i].mid(igual + 1);
        // A field without a value is left out of the INSERT altogether, so the column takes its
        // default and is not set to NULL explicitly.
        if (nombre.isEmpty() || valor.isEmpty())
            continue;
        if (!fw::moduloDatos::EsNombreCampoValido(nombre)) {
            fw::moduloDatos::InformarFallaEjecucion(QStringLiteral("Nombre de campo no válido: ") + nombre,
                                                    ListaParametros, silenciosa);
            return false;
        }
        // The order of the two replacements matters when both options are given: "a·b;c" first
        // gets a line break for "·" and then "·" for ";". The other way round, the new "·" would
        // become a line break as well.
        if (fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SustituirCRLF")))
            valor.replace(QStringLiteral("·"), QStringLiteral("\r\n"));
        if (fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SustituirSubCRLF")))
            valor.replace(QLatin1Char(';'), QStringLiteral("·"));
        nombres << nombre;
        valores << valor;
    }

    // The kind of every column, from the catalog, tells how its value is
    // bound; a missing table is created first so that its kinds are known.
    auto leerColumnas = [&]() {
        QList<fw::db::TColumnInfo> columnas;
        // Declared outside the try and handed to ConexionDeNombre to hold a connection of its own
        // if one is made, so that it lasts while c is in use and is released when the lambda ends.
        std::unique_ptr<TDbConnection> propia;
        try {
            TDbConnection* c = ConexionDeNombre(NombreDatabase, propia);
            const QStringList partes = tabla.split(QLatin1Char('.'));
            // "EMPRESA01.PEDI" is looked up as PEDI in EMPRESA01; a bare "PEDI" uses the
            // connection's own logical database.
            const QString logica = partes.size() >= 2 ? partes.first() : c->LogicalDatabase();
            columnas = c->Dialect().Columns(*c, logica, partes.last());
        } catch (const std::exception& e) {
            fw::ui::MostrarExcepcion(e);
        }
        return columnas;
    };
    QList<fw::db::TColumnInfo> columnas = leerColumnas();
    // An empty column list is taken as a missing table, unless "No Crear Tabla" forbids creating
    // it. If the list is still empty after this, the insert goes on with every value bound as
    // text.
    if (columnas.isEmpty() && !fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("No Crear Tabla"))
        && CreacionTablasSentenciaSQL(QStringLiteral("INSERT INTO ") + tabla + QLatin1Char(' '),
                                      DatabaseNameConsulta(NombreDatabase)))
        columnas = leerColumnas();

    QVariantList parametros;
    QStringList marcas;
    for (int i = 0; i < nombres.size(); ++i) {
        TColumnKind tipo = TColumnKind::Text;
        for (const fw::db::TColumnInfo& c : columnas)
            if (c.Name.compare(nombres[i], Qt::CaseInsensitive) == 0)
                tipo = c.Kind;
        QVariant valor;
        // The first value that does not fit its column stops the whole insert, and the message
        // names both the value and the field.
        if (!ValorInsercion(valores[i], tipo, valor)) {
            fw::moduloDatos::InformarFallaEjecucion(QStringLiteral("El valor ") + valores[i]
                                                        + QStringLiteral(" del campo ") + nombres[i]
                                                        + QStringLiteral(" no es válido"),
                                                    ListaParametros, silenciosa);
            return false;
        }
        parametros << valor;
        marcas << QStringLiteral("?");
    }

    // nombres, marcas and parametros grow together, one entry per field kept, so the nth marker
    // always belongs to the nth name.
    const QString sentencia = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (")
                              + nombres.join(QStringLiteral(", ")) + QStringLiteral(")  VALUES (")
                              + marcas.join(QStringLiteral(", ")) + QStringLiteral(") ");
    const QString resultado =
        fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("ADOConnection"))
            ? EjecutarSentenciaADO(nullptr, nullptr, sentencia, NombreDatabase, Opciones, parametros)
            : EjecutarSentenciaSQLParametros(sentencia, NombreDatabase, Opciones, parametros);
    return resultado.isEmpty();
}

// Same insert, sent through EjecutarSentenciaADO. The option is added to the caller's list, with a
// comma only when there is something before it.
bool TModuloDatos::InsertADOSQL(const QString& ListaParametros, const QString& NombreDatabase, const QString& Opciones)
{
    return InsertSQL(ListaParametros, NombreDatabase,
                     Opciones.isEmpty() ? QStringLiteral("ADOConnection")
                                        : Opciones + QStringLiteral(",ADOConnection"));
}

// Completes a bare hour: "8" becomes "8:00:00", while "8:30" already has a colon and is kept. An
// empty text first becomes ":00:00" and is then corrected to "00:00:00".
void TModuloDatos::SetTextHora(const QString& Text, QString& Resultado)
{
    Resultado = Text.contains(QLatin1Char(':')) ? Text : Text + QStringLiteral(":00:00");
    if (Resultado == QLatin1String(":00:00"))
        Resultado = QStringLiteral("00:00:00");
}

namespace moduloDatosConsultas {
// Treats NULL and the empty date alike. Campo must not be null; both callers test Sender first.
bool ValorFechaCero(const fw::dataset::TField* Campo)
{
    return Campo->IsNull() || fw::EsFechaVacia(Campo->AsDateTime());
}
} // namespace moduloDatosConsultas

void TModuloDatos::GetTextFecha(const fw::dataset::TField* Sender, QString& Text, bool)
{
    const QString texto = Sender ? Sender->AsString() : QString();
    // The null test on Sender comes first because ValorFechaCero dereferences it. A text
    // containing "1899" is shown as empty here, whereas GetTextHora takes the time out of it.
    Text = (!Sender || ValorFechaCero(Sender) || texto.contains(QLatin1String("1899"))) ? QString() : texto;
}

void TModuloDatos::GetTextHora(const fw::dataset::TField* Sender, QString& Text, bool)
{
    if (!Sender || Sender->IsNull()) {
        Text.clear();
        return;
    }
    const QString texto = Sender->AsString();
    if (ValorFechaCero(Sender))
        Text.clear();
    else if (texto.contains(QLatin1String("1899")))
        Text = texto.mid(texto.indexOf(QLatin1Char(' ')) + 1);
    else
        Text = texto;
}

// Hides zeros by comparing the text, so only an exact "0" is blanked; "0,00" would still be shown.
// A null Sender also gives an empty text.
void TModuloDatos::GetTextInteger(const fw::dataset::TField* Sender, QString& Text, bool)
{
    const QString texto = Sender ? Sender->AsString() : QString();
    Text = texto == QLatin1String("0") ? QString() : texto;
}
