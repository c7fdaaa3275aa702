// Entering a record much like another one: a new record with the values of
// a kept position, one value repeated from the last line, the record buffer
// of Ctrl+Alt+C / Ctrl+Alt+V shared by every form, field copies between
// datasets, and the copy of whole rows from one table into another.
#include "data/TModuloDatos.h"

#include "data/TModuloDatos_Interno.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"

#include <list>

#include <QRegularExpression>

using fw::dataset::CancelarTrasFallo;
using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosDuplicacion {

// Gives the token as a return value, so that the other functions can use it inside an expression.
// Callers count tokens from 0, in step with their index over the key fields.
QString TokenDuplicacion(int Indice, const QString& Texto, const QString& Separador)
{
    QString t;
    ExtraerToken(Indice, Texto, Separador, t);
    return t;
}

// Insert counts as well as edit: a caller that finds a new record being entered must go on with it
// and not ask for Edit() again. The pointer is not checked here.
bool EnEdicionDuplicacion(const TDataSet* DataSet)
{
    return DataSet->State() == TDataSetState::dsEdit || DataSet->State() == TDataSetState::dsInsert;
}

// The key values of a position (";") for the fields of a table.
QVariantList ValoresPosicionDuplicacion(TZRBTable& Tabla, const QStringList& Claves, const QString& Posicion)
{
    QVariantList r;
    // The loop runs over the key fields and not over the tokens, so the list has exactly one value
    // per key field, in key order, as FindKey needs. With two key fields, "12;3" gives the value
    // 12 for the first and 3 for the second.
    for (int i = 0; i < Claves.size(); ++i)
        r << TModuloDatos::ValorClaveDeTexto(TokenDuplicacion(i, Posicion, QStringLiteral(";")),
                                             Tabla.FieldByName(Claves.at(i)));
    return r;
}

// Field names are compared without regard to case. An empty list contains nothing, and
// PegarRegistroDelBuffer relies on that to paste into every field when no key is to be spared.
bool ContieneNombre(const QStringList& Nombres, const QString& Nombre)
{
    for (const QString& n : Nombres)
        if (n.compare(Nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A value of a Name=Value text, bound with the kind of its column.
QVariant ValorColumnaDuplicacion(const QString& Texto, TColumnKind Tipo)
{
    bool ok = false;
    // Each numeric or date kind follows the same three steps: blank text becomes a null of that
    // type, readable text becomes a typed value, and text that cannot be read is bound unchanged,
    // so that the database decides on it and nothing is silently turned into 0.
    switch (Tipo) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
    case TColumnKind::Boolean: {
        if (Texto.trimmed().isEmpty())
            return QVariant(QMetaType(QMetaType::LongLong));
        // "12" and " 12 " are both bound as the number 12. A Boolean column goes the same way, so
        // "1" becomes a number while a word such as "True" stays as text.
        const qlonglong n = Texto.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(Texto);
    }
    case TColumnKind::Decimal:
    case TColumnKind::Float: {
        if (Texto.trimmed().isEmpty())
            return QVariant(QMetaType(QMetaType::Double));
        long double v = 0;
        if (fw::LeerNumeroRegional(Texto, v))
            return QVariant(static_cast<double>(v));
        const double d = Texto.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(Texto);
    }
    case TColumnKind::DateTime: {
        if (Texto.trimmed().isEmpty())
            return QVariant(QMetaType(QMetaType::QDateTime));
        QDateTime f;
        if (fw::LeerFechaHoraRegional(Texto, f))
            return f;
        // The second attempt accepts ISO text, which does not depend on the regional settings. An
        // invalid result is not bound as a date; the text itself goes instead.
        f = QDateTime::fromString(Texto.trimmed(), Qt::ISODate);
        return f.isValid() ? QVariant(f) : QVariant(Texto);
    }
    // For the remaining kinds an empty text stays an empty string; it does not become a null as it
    // does for numbers and dates.
    default:
        return Texto;
    }
}

} // namespace moduloDatosDuplicacion

using namespace moduloDatosDuplicacion;

// ------------------------------------------------------------ add with duplication

void TModuloDatos::AgregarConDuplicacion(TZRBTable* Tabla, const QString& PosicionRegistroDuplicacion)
{
    // The values go into the current record of Tabla, which is neither put into edit nor posted
    // here: the caller must have the new record open before the call and post it afterwards.
    if (!Tabla || PosicionRegistroDuplicacion.isEmpty())
        return;
    try {
        // The kept position is looked up through a second table on the same connection, because
        // FindKey moves the cursor and Tabla has to stay on the record being entered.
        const std::unique_ptr<TZRBTable> aux = TablaAuxiliar(ConexionDeTablaZRB(*Tabla), Tabla->TableName());
        if (!aux)
            return;
        const QStringList claves = aux->NombresCamposIndice();
        // A table without key fields, or with more than six, is left alone without a warning, and
        // so is a position that is no longer found below.
        if (claves.isEmpty() || claves.size() > 6)
            return;
        if (!aux->FindKey(ValoresPosicionDuplicacion(*aux, claves, PosicionRegistroDuplicacion)))
            return;
        for (const TField* origen : aux->Fields()) {
            // The key fields are passed over so that the new record keeps its own key; copying
            // them would give it the key of the record it is modelled on.
            if (ContieneNombre(claves, origen->FieldName()))
                continue;
            TField* destino = Tabla->FindField(origen->FieldName());
            if (!destino)
                continue;
            // The guard goes around each field and not around the loop, so one refused value does
            // not stop the fields that follow.
            fw::dataset::MejorEsfuerzo("a field that refuses the value keeps its own", [&] {
                // Time-of-day fields travel as their key text and are assigned by the matching
                // routine; the plain AsString pair is used for the other fields.
                if (EsCampoHoraDelDia(origen))
                    fw::moduloDatos::AsignarTextoCampo(destino, TextoCampoClave(origen));
                else
                    destino->SetAsString(origen->AsString());
            });
        }
    } catch (const std::exception& e) {
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
    }
}

void TModuloDatos::AgregarConDuplicacion(TZRBQuery* Tabla, const QString& PosicionRegistroDuplicacion)
{
    // This form has no keyed table to search, so it takes the table name from the query's own SQL,
    // builds a SELECT on the key columns and copies the row found into the current record of
    // Tabla, which it does not post.
    if (!Tabla)
        return;
    try {
        QString tabla;
        NombreTablaSentencia(Tabla->SQLText(), tabla);
        // The name is joined into the SELECT below, where a table name cannot be a bound
        // parameter, so it has to pass this check before any SQL is built.
        if (!fw::moduloDatos::EsNombreTablaValido(tabla))
            return;
        const QStringList claves = NombreCamposIndice(tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QStringList columnas = NombreCamposTabla(tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList condiciones;
        QVariantList valores;
        // Conditions and values grow together, which keeps each "?" matched to its value. Keys A
        // and B with the position "7;2" give "A = ? AND B = ?" and the values 7 and 2.
        for (int i = 0; i < claves.size(); ++i) {
            condiciones << claves.at(i) + QStringLiteral(" = ?");
            valores << TokenDuplicacion(i, PosicionRegistroDuplicacion, QStringLiteral(";"));
        }
        // Without a key column there would be nothing after WHERE, and without columns nothing to
        // select, so the record is left as it is.
        if (condiciones.isEmpty() || columnas.isEmpty())
            return;
        const std::unique_ptr<TZRBQuery> lectura = NuevaConsultaServicios();
        lectura->SetSQLText(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                            + tabla + QStringLiteral("  WHERE ") + condiciones.join(QStringLiteral(" AND ")));
        // Key texts are compared with the key columns' own kinds.
        for (int i = 0; i < claves.size(); ++i) {
            // The kind comes from the field of the same name in Tabla. A key column that the query
            // does not select keeps its value as text.
            const TField* c = Tabla->FindField(claves.at(i));
            if (c)
                valores[i] = ValorClaveDeTexto(valores.at(i).toString(), c);
        }
        lectura->Params = valores;
        if (!EjecutarQuery(lectura.get(), QString()) || lectura->IsEmpty())
            return;
        // Copying starts after the key by position, not by name: with 2 key columns out of 5,
        // columns 2, 3 and 4 are copied. This relies on NombreCamposTabla listing the key columns
        // first, in the same number as NombreCamposIndice.
        for (int i = claves.size(); i < columnas.size(); ++i) {
            TField* destino = Tabla->FindField(columnas.at(i));
            const TField* origen = lectura->FindField(columnas.at(i));
            if (!destino || !origen)
                continue;
            fw::dataset::MejorEsfuerzo("a field that refuses the value keeps its own",
                                       [&] { destino->SetAsString(origen->AsString()); });
        }
    } catch (const std::exception& e) {
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
    }
}

void TModuloDatos::DuplicarValorCampo(TZRBTable* Tabla, TField* Campo, const QString& PosicionRegistroDuplicacion)
{
    // Works like the table form of AgregarConDuplicacion but for a single field, and the field may
    // belong to the key, since no name is excluded here.
    if (!Tabla || !Campo || PosicionRegistroDuplicacion.isEmpty())
        return;
    try {
        const std::unique_ptr<TZRBTable> aux = TablaAuxiliar(ConexionDeTablaZRB(*Tabla), Tabla->TableName());
        if (!aux)
            return;
        const QStringList claves = aux->NombresCamposIndice();
        // The limit here is five key fields, one fewer than in AgregarConDuplicacion; beyond it
        // the field keeps its value.
        if (claves.isEmpty() || claves.size() > 5)
            return;
        if (!aux->FindKey(ValoresPosicionDuplicacion(*aux, claves, PosicionRegistroDuplicacion)))
            return;
        // The typed value is copied, not its text. There is no guard per field, so a refused value
        // ends in the warning below instead of being passed over.
        Campo->SetValue(aux->FieldByName(Campo->FieldName())->Value());
    } catch (const std::exception& e) {
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
    }
}

// ------------------------------------------------------------ record buffer

QString& TModuloDatos::BufferRegistro()
{
    // The static is built empty on the first call and lives until the program ends. The reference
    // lets the copy methods rewrite it in place, so each copy replaces the previous one whichever
    // form made it.
    static QString buffer;
    return buffer;
}

QString TModuloDatos::CopiarRegistroAlBuffer(TDataSet* DataSet)
{
    QString& buffer = BufferRegistro();
    // Cleared before the checks, so that copying from an empty dataset leaves an empty buffer and
    // not the record of an earlier copy.
    buffer.clear();
    if (!DataSet || EsTablaVacia(DataSet))
        return buffer;
    for (const TField* campo : DataSet->Fields()) {
        QString valor = EsCampoHoraDelDia(campo) ? TextoCampoClave(campo) : campo->AsString();
        // A "|" inside a value would split it in two and shift every later field on pasting, so it
        // becomes a space: "A|B" is stored as "A B".
        valor.replace(QLatin1Char('|'), QLatin1Char(' '));
        // Empty values also get their separator, because pasting goes by position: the values 5,
        // empty and X give "5||X|".
        buffer += valor + QLatin1Char('|');
    }
    return buffer;
}

QString TModuloDatos::CopiarRegistroAlBufferConNombres(TDataSet* DataSet, const QString& Opciones)
{
    // Values are written here as Name=Value. With FormatoINI each one takes a line of its own, the
    // layout that DuplicarRegistro reads after its first line; without it they are separated by
    // "|".
    const bool ini = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("FormatoINI"));
    const bool soloTabla = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SoloCamposTabla"));
    const QString separador = ini ? QStringLiteral("\r\n") : QStringLiteral("|");
    QString& buffer = BufferRegistro();
    buffer.clear();
    if (!DataSet || EsTablaVacia(DataSet))
        return buffer;
    for (const TField* campo : DataSet->Fields()) {
        if (soloTabla && campo->Calculated())
            continue;
        QString valor = EsCampoHoraDelDia(campo) ? TextoCampoClave(campo) : campo->AsString();
        // Empty values can be left out because each value carries its field name and no position
        // has to be kept.
        if (valor.isEmpty())
            continue;
        if (ini) {
            // A line break inside a value would start a new entry, so it is stored as "·", which
            // DuplicarRegistro turns back into a line break. "\r\n" must be replaced before the
            // lone "\n", or a stray "\r" would remain in front of the mark.
            valor.replace(QStringLiteral("\r\n"), QStringLiteral("·"));
            valor.replace(QLatin1Char('\n'), QStringLiteral("·"));
        }
        buffer += campo->FieldName() + QLatin1Char('=') + valor + separador;
    }
    return buffer;
}

void TModuloDatos::PegarRegistroDelBuffer(TDataSet* DataSet, const QString& Opciones)
{
    if (!DataSet || !DataSet->Active())
        return;
    // A record already being edited or inserted is used as it stands. Otherwise Edit() is tried,
    // and if the dataset refuses it nothing is pasted. The record is left in edit, not posted.
    if (!EnEdicionDuplicacion(DataSet)) {
        try {
            DataSet->Edit();
        } catch (const std::exception&) {
            return;
        }
    }
    // The list stays empty unless SinIndices is given and the dataset is a TZRBTable; for another
    // kind of dataset the option spares no field.
    QStringList indice;
    if (fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SinIndices")))
        if (auto* t = qobject_cast<TZRBTable*>(DataSet))
            indice = t->NombresCamposIndice();
    // Pasting goes by position, so the buffer has to come from CopiarRegistroAlBuffer and from a
    // dataset with the same field order. The "|" at the end yields one extra empty part, which no
    // field reaches when the field counts match.
    const QStringList valores = BufferRegistro().split(QLatin1Char('|'));
    const QList<TField*>& campos = DataSet->Fields();
    for (int i = 0; i < campos.size(); ++i) {
        // Skipping a key field does not shift the rest, because the same index serves both the
        // field and its value.
        if (ContieneNombre(indice, campos.at(i)->FieldName()))
            continue;
        // value(i) gives an empty text when the buffer has fewer parts than the dataset has
        // fields, where a plain index would run past the end of the list.
        fw::dataset::MejorEsfuerzo("a field that refuses the value keeps its own",
                                   [&] { fw::moduloDatos::AsignarTextoCampo(campos.at(i), valores.value(i)); });
    }
}

void TModuloDatos::CopiaCamposCoincidentes(TDataSet* TablaOrigen, TDataSet* TablaDestino, const QString& Campos,
                                           const QString& Opciones)
{
    if (!TablaOrigen || !TablaDestino)
        return;
    const bool sinBlancos = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("NoCopiarBlancos"));
    QStringList nombres;
    // An empty list of names means every field of the source.
    if (Campos.isEmpty()) {
        nombres = TablaOrigen->FieldNames();
    } else {
        for (const QString& n : Campos.split(QLatin1Char(';'))) {
            // The list ends at the first blank name: "A;B;;C" copies A and B only. A ";" at the
            // very end is therefore harmless.
            if (n.trimmed().isEmpty())
                break;
            nombres << n.trimmed();
        }
    }
    for (const QString& nombre : std::as_const(nombres)) {
        // A name missing on either side, or a value the destination
        // refuses, leaves that field as it is.
        fw::dataset::MejorEsfuerzo("a field missing or refusing the value is not copied", [&] {
            const QString valor = TablaOrigen->FieldByName(nombre)->AsString();
            // This return leaves only the lambda: the destination keeps its value for this field
            // and the loop goes on with the next name.
            if (sinBlancos && valor.isEmpty())
                return;
            TablaDestino->FieldByName(nombre)->SetAsString(valor);
        });
    }
}

// ------------------------------------------------------------ whole rows

QString TModuloDatos::DuplicarRegistro(const QString& Origen, const QString& Destino)
{
    // Both texts hold a table name on the first line and Name=Value on the others. The row goes
    // into the table named by Destino, and a value in Destino replaces the one in Origen. If
    // Origen has CODE=1 and NAME=A, and Destino names table T and has CODE=2, the row inserted
    // into T is 2, A.
    if (Origen.isEmpty() || Destino.isEmpty())
        return QString();
    static const QRegularExpression kSaltoLinea(QStringLiteral("\r?\n"));
    const QStringList origen = Origen.split(kSaltoLinea);
    const QStringList destino = Destino.split(kSaltoLinea);
    const QString tabla = destino.value(0).trimmed();
    // The table name is joined into the INSERT as text, so it is checked before anything else uses
    // it.
    if (!fw::moduloDatos::EsNombreTablaValido(tabla))
        return fw::moduloDatos::InformarFallaEjecucion(TextoNombreTablaNoValido() + tabla, Destino, false);

    // The destination's columns, with their kinds: every value is bound.
    QList<fw::db::TColumnInfo> columnas;
    try {
        std::unique_ptr<TDbConnection> propia;
        TDbConnection* c = ConexionDeNombre(QStringLiteral("Database"), propia);
        // A name such as "A.B" is looked up as table B in database A; a bare "B" is looked up in
        // the connection's own logical database.
        const QStringList partes = tabla.split(QLatin1Char('.'));
        columnas = c->Dialect().Columns(*c, partes.size() >= 2 ? partes.first() : c->LogicalDatabase(), partes.last());
    } catch (const std::exception& e) {
        return fw::moduloDatos::InformarFallaEjecucion(fw::moduloDatos::MotivoExcepcion(e), Destino, false);
    }
    // The name ends at the first "=", and the value is taken from just after it, so a value may
    // itself contain "=": "A=B=C" is the name A with the value "B=C".
    auto nombreDe = [](const QString& Linea) { return Linea.section(QLatin1Char('='), 0, 0).trimmed(); };
    QStringList nombres, marcas;
    QVariantList valores;
    for (int i = 1; i < origen.size(); ++i) {
        if (origen.at(i).isEmpty())
            continue;
        const QString nombre = nombreDe(origen.at(i));
        const fw::db::TColumnInfo* columna = nullptr;
        for (const fw::db::TColumnInfo& c : std::as_const(columnas))
            if (c.Name.compare(nombre, Qt::CaseInsensitive) == 0)
                columna = &c;
        // Names also go into the SQL as text, so only those that match a real column of the
        // destination are accepted. A repeated name keeps its first appearance, since a column may
        // appear only once in an INSERT.
        if (!columna || nombres.contains(nombre, Qt::CaseInsensitive))
            continue;
        QString valor = origen.at(i).mid(origen.at(i).indexOf(QLatin1Char('=')) + 1);
        // The search does not stop at the first match, so if Destino repeats a name its last line
        // wins. A name that appears only in Destino is not added, because the outer loop walks
        // Origen.
        for (int j = 1; j < destino.size(); ++j)
            if (nombreDe(destino.at(j)).compare(nombre, Qt::CaseInsensitive) == 0)
                valor = destino.at(j).mid(destino.at(j).indexOf(QLatin1Char('=')) + 1);
        valor.replace(QStringLiteral("·"), QStringLiteral("\r\n"));
        // The three lists grow together, so each column, its "?" and its bound value share the
        // same position in the statement.
        nombres << nombre;
        marcas << QStringLiteral("?");
        valores << ValorColumnaDuplicacion(valor, columna->Kind);
    }
    // With no usable column there is no statement to run, and the answer is the same empty text as
    // for empty input.
    if (nombres.isEmpty())
        return QString();
    return EjecutarSentenciaSQLParametros(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral("(")
                                              + nombres.join(QStringLiteral(", ")) + QStringLiteral(")   VALUES (")
                                              + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                          QStringLiteral("Database"), QStringLiteral("XML"), valores);
}

// ------------------------------------------------------------ header and lines

namespace moduloDatosDuplicacion {

// Every failure of a header-and-lines duplication starts so.
const QString kErrorDuplicacion = QStringLiteral("Error: ");

QString SinRegistroDuplicacion()
{
    return kErrorDuplicacion + QStringLiteral("No hay registro que duplicar");
}

// A line that could not be written: the document is not copied.
QString LineaNoCopiadaDuplicacion(const QString& Clave, const QString& Tabla, const QString& Motivo)
{
    return kErrorDuplicacion + QStringLiteral("La línea ") + Clave + QStringLiteral(" de ") + Tabla
           + QStringLiteral(" no se ha podido copiar. ") + Motivo;
}

// The transactions of a duplication, one per connection it writes on:
// committed together at the end, rolled back together on any failure.
class TTransaccionesDuplicacion {
public:
    bool Iniciar(TDbConnection& Conexion)
    {
        // Header and lines often share one connection. Asking again for one already noted succeeds
        // without a second BeginTransaction.
        if (conexiones_.contains(&Conexion))
            return true;
        if (!Conexion.BeginTransaction())
            return false;
        // Noted only after the transaction has really begun, so Deshacer never rolls back a
        // connection on which none was opened.
        conexiones_ << &Conexion;
        return true;
    }
    bool Confirmar()
    {
        // Goes from the last connection to the first and removes each one only after its commit
        // succeeds. With A, B and C, if C commits and B refuses, A and B stay in the list for
        // Deshacer.
        while (!conexiones_.isEmpty()) {
            if (!conexiones_.last()->Commit())
                return false;
            conexiones_.removeLast();
        }
        return true;
    }
    void Deshacer()
    {
        // Each connection leaves the list as it is rolled back, so a second call finds nothing to
        // do.
        while (!conexiones_.isEmpty())
            conexiones_.takeLast()->Rollback();
    }
    // Commits them all; when one refuses, every one still open is rolled
    // back and the answer is the failure as the duplication reports it
    // (the text of the document's main connection).
    QString Terminar(TDbConnection& Principal)
    {
        if (Confirmar())
            return QString();
        Deshacer();
        return kErrorDuplicacion + Principal.LastError().Text;
    }
    // Every early return of DuplicarDocumento after Iniciar relies on this to undo what was
    // written. After a full commit the list is empty and nothing happens.
    ~TTransaccionesDuplicacion() { Deshacer(); }

private:
    QList<TDbConnection*> conexiones_;
};

// A line read before any copy is written, so that the new lines never
// enter the walk (a line table without range sees them).
struct TLineaDuplicacion {
    QList<QPair<QString, QVariant>> Valores; // by field position
    QString Clave; // its responsibility key
};

// One row into the second table: the first k fields take the new key
// values, the others the source's values.
void CopiarFilaDuplicacion(const QList<QPair<QString, QVariant>>& Origen, TZRBTable& Destino,
                           const QStringList& NuevaClave)
{
    for (int p = 0; p < Origen.size(); ++p) {
        TField* campo = Destino.FindField(Origen.at(p).first);
        if (!campo)
            continue;
        if (p < NuevaClave.size()) {
            fw::moduloDatos::AsignarTextoCampo(campo, NuevaClave.at(p)); // a refused key value fails the copy
            continue;
        }
        fw::dataset::MejorEsfuerzo("a field that refuses the value is left out",
                                   [&] { campo->SetValue(Origen.at(p).second); });
    }
}

QList<QPair<QString, QVariant>> ValoresFilaDuplicacion(const TDataSet& DataSet)
{
    QList<QPair<QString, QVariant>> r;
    // A calculated field gives an empty value but keeps its place, because CopiarFilaDuplicacion
    // counts positions to know which fields belong to the key.
    for (const TField* f : DataSet.Fields())
        r.append({f->FieldName(), f->Calculated() ? QVariant() : f->Value()});
    return r;
}

// Stands for a key value left blank on purpose, since an empty answer is refused. It suits text
// keys only: its length exceeds the limits for the two integer kinds.
const QString kValorEnBlanco = QStringLiteral("$ValorEnBlanco$");

} // namespace moduloDatosDuplicacion

QStringList TModuloDatos::ValoresClaveDuplicacion(TDataSet* Cabecera, int NumeroClaves, const QString& ValorPorDefecto,
                                                  int Propuesta, QString& Resultado)
{
    // The values come either from ValorPorDefecto or from questions to the user. When one is
    // refused, the list comes back empty and Resultado is filled, so the caller must look at
    // Resultado before using the list.
    QStringList valores;
    for (int i = 0; i < NumeroClaves && i < Cabecera->FieldCount(); ++i) {
        const TField* campo = Cabecera->Fields().at(i);
        QString valor;
        if (!ValorPorDefecto.isEmpty()) {
            valor = TokenDuplicacion(i, ValorPorDefecto, QStringLiteral(";"));
        } else {
            // A nonzero Propuesta is offered for every key field asked for; with 0 the field's
            // present value is offered instead. valor goes in as the proposal and is read back as
            // the answer.
            valor = Propuesta != 0 ? QString::number(Propuesta) : TextoCampoClave(campo);
            QString abreviado;
            AbreviarNombre(campo->FieldName(), 1, abreviado);
            MensajePedirDato(QStringLiteral("Introduzca el nuevo ") + abreviado + QStringLiteral(":"), valor);
        }
        const bool pequeno = campo->DataType() == TColumnKind::SmallInt;
        const bool entero = campo->DataType() == TColumnKind::Integer;
        QString aviso;
        // Length is checked before conversion. Four digits fit a 16-bit integer and nine a 32-bit
        // one, whose largest value is 2147483647. Characters are counted, so surrounding spaces
        // count too.
        if (pequeno && valor.size() > 4)
            aviso = QStringLiteral("¡El valor introducido es demasiado grande (el máximo es de 4 dígitos)!");
        else if (entero && valor.size() > 9)
            aviso = QStringLiteral("¡El valor introducido es demasiado grande (el máximo es de 9 dígitos)!");
        else if (valor.isEmpty())
            aviso = QStringLiteral("¡Debe introducir algún valor!");
        else if (pequeno || entero) {
            bool ok = false;
            const qlonglong n = valor.trimmed().toLongLong(&ok);
            // Text that is not a number raises an exception instead of answering "Cancelada", and
            // the DuplicarCabecerasLineasX forms let it pass on to their own caller.
            if (!ok)
                throw fw::dataset::TDataSetError(QStringLiteral("'") + valor
                                                 + QStringLiteral("' no es un valor entero válido"));
            // The length check lets "0" and "-5" through; the lower bound of 1 refuses them here.
            if (pequeno && (n < 1 || n > 9999))
                aviso = QStringLiteral("¡ El valor debe estar entre 1 y 9999 !");
            else if (entero && (n < 1 || n > 999999999))
                aviso = QStringLiteral("¡ El valor debe estar entre 1 y 999999999 !");
        }
        // The first refused value ends the whole operation; the remaining key fields are not asked
        // for. Nothing has been written at this point.
        if (!aviso.isEmpty()) {
            MensajeAviso(aviso);
            Resultado = QStringLiteral("Cancelada");
            return {};
        }
        valores << (valor == kValorEnBlanco ? QString() : valor);
    }
    return valores;
}

// The connection a duplication writes a dataset's rows on: a keyed
// table's own, the company connection for a query.
TDbConnection& TModuloDatos::ConexionDuplicacion(TDataSet& DataSet, std::unique_ptr<TDbConnection>& Propia)
{
    // The caller must keep Propia alive for as long as it uses the reference returned, since the
    // connection may belong to it.
    if (auto* t = qobject_cast<TZRBTable*>(&DataSet))
        return ConexionDeTablaZRB(*t);
    TDbConnection* c = ConexionDeNombre(QStringLiteral("Database"), Propia);
    // A missing connection becomes an exception, so callers can take a reference and handle this
    // together with their other failures.
    if (!c)
        throw fw::dataset::TDataSetError(QStringLiteral("Database"));
    return *c;
}

// Both forms come here once the new key values are known. The header and
// then every row of each line dataset are written through a keyed table
// on the dataset's connection, under one transaction per connection: a
// header or line that cannot be written undoes the whole document. A line
// table that cannot be opened at all is skipped with a warning, the others
// are still copied. The lines' responsibility keys keep their final "|";
// the header's as SeparadorFinalCabecera says. CamposClave and ValoresClave answer the new
// header's key.
QString TModuloDatos::DuplicarDocumento(TDataSet* Cabecera, const QString& TablaCabecera,
                                        const QList<QPair<TDataSet*, QString>>& Lineas, const QStringList& NuevaClave,
                                        QStringList& CamposClave, QVariantList& ValoresClave,
                                        bool SeparadorFinalCabecera)
{
    const QString& error = kErrorDuplicacion;
    fw::ui::TCursorEspera cursor;
    const bool responsabilidad = ResponsabilidadDocumentalActivada();
    // Locals are destroyed in reverse order, so declaring the connections first keeps them alive
    // while the transactions roll back. A list is used because adding to it does not move the
    // elements already handed out by reference.
    std::list<std::unique_ptr<TDbConnection>> propias; // outlive the transactions
    TTransaccionesDuplicacion transacciones;
    TDbConnection* conexion = nullptr;
    std::unique_ptr<TZRBTable> segunda;
    try {
        conexion = &ConexionDuplicacion(*Cabecera, propias.emplace_back());
        segunda = TablaAuxiliar(*conexion, TablaCabecera);
    } catch (const std::exception& e) {
        return error + fw::moduloDatos::MotivoExcepcion(e);
    }
    if (!segunda)
        return error + QStringLiteral("No se ha podido abrir la tabla ") + TablaCabecera;
    // The transaction begins before the first write, so that every later failure can return at
    // once and leave the undoing to the destructor of transacciones.
    if (!transacciones.Iniciar(*conexion))
        return error + conexion->LastError().Text;

    // The header.
    const QString claveAntigua = TextoClaveRegistro(Cabecera, QStringLiteral("|"), SeparadorFinalCabecera);
    QString claveNueva;
    CamposClave = segunda->NombresCamposIndice();
    ValoresClave.clear();
    try {
        segunda->Append();
        CopiarFilaDuplicacion(ValoresFilaDuplicacion(*Cabecera), *segunda, NuevaClave);
        // The new key is read back from the record before Post, while it is certainly the current
        // one, and as the fields hold it after assignment rather than as it was typed.
        claveNueva = TextoClaveRegistro(segunda.get(), QStringLiteral("|"), SeparadorFinalCabecera);
        for (const QString& c : std::as_const(CamposClave))
            ValoresClave << segunda->FieldByName(c)->Value();
        segunda->Post();
    } catch (const std::exception& e) {
        // The pending insertion is cancelled first, so the table is not left in insert state when
        // the transaction is rolled back on return.
        CancelarTrasFallo(segunda.get());
        return error + fw::moduloDatos::MotivoExcepcion(e);
    }
    if (responsabilidad)
        AsignaResponsabilidadDocumental(TablaCabecera, claveAntigua, TablaCabecera, claveNueva);

    for (const auto& [lineas, tablaLineas] : Lineas) {
        std::unique_ptr<TZRBTable> destino;
        try {
            TDbConnection& c = ConexionDuplicacion(*lineas, propias.emplace_back());
            destino = TablaAuxiliar(c, tablaLineas);
            // A transaction that cannot begin ends the whole duplication, whereas an exception
            // while opening the table only leaves that table out. The return inside the try is not
            // affected by the catch.
            if (destino && !transacciones.Iniciar(c))
                return error + c.LastError().Text;
        } catch (const std::exception&) {
            destino.reset(); // warned of below as a table that cannot be opened
        }
        if (!destino) {
            // A line table held by another user is left out; the others
            // are still copied.
            MensajeAviso(TextoRegistroBloqueado());
            continue;
        }
        // Every line is read before any copy is written, so that the new
        // lines never enter the walk (a line table without range sees them).
        QList<TLineaDuplicacion> leidas;
        lineas->DisableControls();
        try {
            // Every row the dataset shows is copied, so it must already be limited to the lines of
            // the header being duplicated. The walk leaves it at its end; its position is not
            // restored here.
            for (lineas->First(); !lineas->Eof(); lineas->Next())
                leidas.append({ValoresFilaDuplicacion(*lineas), TextoClaveRegistro(lineas, QStringLiteral("|"), true)});
        } catch (const std::exception& e) {
            lineas->EnableControls();
            return error + fw::moduloDatos::MotivoExcepcion(e);
        }
        // The controls are enabled again on the failure path as well as here, so no exit leaves
        // the dataset's screen controls frozen.
        lineas->EnableControls();
        for (const TLineaDuplicacion& linea : std::as_const(leidas)) {
            QString claveLinea;
            try {
                destino->Append();
                CopiarFilaDuplicacion(linea.Valores, *destino, NuevaClave);
                claveLinea = TextoClaveRegistro(destino.get(), QStringLiteral("|"), true);
                destino->Post();
            } catch (const std::exception& e) {
                CancelarTrasFallo(destino.get());
                // The message names the source line by its old key. Returning here also rolls back
                // the header and the lines already written.
                return LineaNoCopiadaDuplicacion(linea.Clave, tablaLineas, fw::moduloDatos::MotivoExcepcion(e));
            }
            if (responsabilidad)
                AsignaResponsabilidadDocumental(tablaLineas, linea.Clave, tablaLineas, claveLinea);
        }
    }
    // This is the only place that commits, so nothing is confirmed until the header and all the
    // lines read have been posted.
    return transacciones.Terminar(*conexion);
}

QString TModuloDatos::DuplicarCabecerasLineas(TZRBTable* TablaCabecera, TZRBTable* TablaLineas)
{
    return DuplicarCabecerasLineasX(TablaCabecera, QList<TZRBTable*>{TablaLineas}, QString());
}

QString TModuloDatos::DuplicarCabecerasLineas(TZRBTable* TablaCabecera, TZRBTable* TablaLineas,
                                              const QString& ValorPorDefecto)
{
    return DuplicarCabecerasLineasX(TablaCabecera, QList<TZRBTable*>{TablaLineas}, ValorPorDefecto);
}

QString TModuloDatos::DuplicarCabecerasLineasX(TZRBTable* TablaCabecera, const QList<TZRBTable*>& TablasLineas)
{
    return DuplicarCabecerasLineasX(TablaCabecera, TablasLineas, QString());
}

QString TModuloDatos::DuplicarCabecerasLineasX(TZRBTable* TablaCabecera, const QList<TZRBTable*>& TablasLineas,
                                               const QString& ValorPorDefecto)
{
    if (!TablaCabecera || !TablaCabecera->Active() || EsTablaVacia(TablaCabecera))
        return SinRegistroDuplicacion();
    // k is the number of key fields of the header. The same k values later replace the first k
    // fields of each line row.
    const int k = NumeroCamposIndice(TablaCabecera, QString());
    QString resultado;
    // A number is proposed only when the user is going to be asked; with default values given
    // there is no question, and 0 means no proposal.
    const int propuesta = ValorPorDefecto.isEmpty() ? ContadorLinea(TablaCabecera, 1, -1, -1) : 0;
    const QStringList nuevaClave = ValoresClaveDuplicacion(TablaCabecera, k, ValorPorDefecto, propuesta, resultado);
    if (!resultado.isEmpty())
        return resultado;
    QList<QPair<TDataSet*, QString>> lineas;
    for (TZRBTable* t : TablasLineas)
        if (t)
            lineas.append({t, t->TableName()});
    QStringList camposClave;
    QVariantList valoresNuevos;
    // From here on a non-empty text means that the copy was not made; an empty one means that it
    // was committed.
    if (const QString fallo = DuplicarDocumento(TablaCabecera, TablaCabecera->TableName(), lineas, nuevaClave,
                                                camposClave, valoresNuevos, false);
        !fallo.isEmpty())
        return fallo;

    // The header table moves to the new document.
    try {
        // Refresh comes before Locate because the new header was written through another table
        // object and this one may not show it yet.
        TablaCabecera->Refresh();
        // Locate takes a plain value for a single key field and a list for several: one field
        // gives 8, two give the list 8, 1, in the order of the names joined with ";".
        TablaCabecera->Locate(camposClave.join(QLatin1Char(';')),
                              valoresNuevos.size() == 1 ? valoresNuevos.first() : QVariant(valoresNuevos));
    } catch (const std::exception& e) {
        // The copy is made; only the header table's move failed.
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
    }
    // The line tables were walked to their end and their copies were written elsewhere, so they
    // are read again once the header has moved.
    for (TZRBTable* t : TablasLineas)
        if (t && t->Active())
            t->Refresh();
    return QString();
}

QString TModuloDatos::DuplicarCabecerasLineas(TZRBQuery* TablaCabecera, TZRBQuery* TablaLineas)
{
    return DuplicarCabecerasLineasX(TablaCabecera, QList<TZRBQuery*>{TablaLineas}, QString());
}

QString TModuloDatos::DuplicarCabecerasLineas(TZRBQuery* TablaCabecera, TZRBQuery* TablaLineas,
                                              const QString& ValorPorDefecto)
{
    return DuplicarCabecerasLineasX(TablaCabecera, QList<TZRBQuery*>{TablaLineas}, ValorPorDefecto);
}

QString TModuloDatos::DuplicarCabecerasLineasX(TZRBQuery* TablaCabecera, const QList<TZRBQuery*>& TablasLineas)
{
    return DuplicarCabecerasLineasX(TablaCabecera, TablasLineas, QString());
}

QString TModuloDatos::DuplicarCabecerasLineasX(TZRBQuery* TablaCabecera, const QList<TZRBQuery*>& TablasLineas,
                                               const QString& ValorPorDefecto)
{
    const QString& error = kErrorDuplicacion;
    if (!TablaCabecera || EsTablaVacia(TablaCabecera))
        return SinRegistroDuplicacion();
    QString tabla;
    NombreTablaSentencia(TablaCabecera->SQLText(), tabla);
    if (!fw::moduloDatos::EsNombreTablaValido(tabla))
        return error + TextoNombreTablaNoValido() + tabla;
    // Every line table is named before anything is asked or written.
    QList<QPair<TDataSet*, QString>> lineas;
    // Null and closed queries are passed over without a warning; their lines are not part of the
    // copy.
    for (TZRBQuery* q : TablasLineas) {
        if (!q || !q->Active())
            continue;
        QString tablaLineas;
        NombreTablaSentencia(q->SQLText(), tablaLineas);
        if (!fw::moduloDatos::EsNombreTablaValido(tablaLineas))
            return error + TextoNombreTablaNoValido() + tablaLineas;
        lineas.append({q, tablaLineas});
    }
    const int k = NumeroCamposIndice(tabla, QString());
    QString resultado;
    const int propuesta = ValorPorDefecto.isEmpty() ? ContadorLinea(tabla, 1) : 0;
    const QStringList nuevaClave = ValoresClaveDuplicacion(TablaCabecera, k, ValorPorDefecto, propuesta, resultado);
    if (!resultado.isEmpty())
        return resultado;
    QStringList camposClave;
    QVariantList valoresNuevos;
    // The query form asks for the header's responsibility key with its final "|", while the table
    // form asks for it without. The new key is not used afterwards: the queries are neither
    // refreshed nor moved, so the caller must reopen them to show the copy.
    return DuplicarDocumento(TablaCabecera, tabla, lineas, nuevaClave, camposClave, valoresNuevos, true);
}
