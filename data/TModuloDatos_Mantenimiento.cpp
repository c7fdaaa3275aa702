// Changes to single records for a caller that does not hold the table
// open: edit or delete the row at a key position, delete a record together
// with what other tables keep about it, the small record editor, the
// instruction editor and inserts that look for a free number.
#include "data/TModuloDatos.h"

#include "data/SeparadoresClave.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBTable.h"
#include "data/TZRBTable_Interno.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"

#include <functional>

using fw::dataset::TField;
using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosMantenimiento {

QString TokenMantenimiento(int Indice, const QString& Texto)
{
    QString t;
    ExtraerToken(Indice, Texto, QStringLiteral(";"), t);
    return t;
}

// The texts of a position (or of a list of values) for the named fields
// of T: a value is never cut at a ";" of its own where the fields can tell
// (SeparadoresClave.h).
QStringList TextosPosicion(const TZRBTable& T, const QStringList& Campos, const QString& Posicion)
{
    QList<TColumnKind> tipos;
    for (const QString& c : Campos) {
        const TField* f = T.FindField(c.trimmed());
        tipos << (f ? f->DataType() : TColumnKind::Unknown);
    }
    return fw::separadoresClave::ValoresClave(Posicion, tipos);
}

// The key values of a position for the table's primary index.
QVariantList ValoresPosicion(TZRBTable& T, const QStringList& Claves, const QString& Posicion)
{
    const QStringList textos = TextosPosicion(T, Claves, Posicion);
    QVariantList r;
    for (int i = 0; i < Claves.size(); ++i)
        r << TModuloDatos::ValorClaveDeTexto(textos.at(i), T.FieldByName(Claves.at(i)));
    return r;
}

// The field of a requested item: "TABLA>Campo>…" names Campo; "(*)" marks
// a row that cannot be chosen.
QString CampoDeItem(const QString& Item)
{
    QString campo = Item.contains(QLatin1Char('>')) ? Item.section(QLatin1Char('>'), 1, 1) : Item;
    campo.remove(QStringLiteral("(*)"));
    return campo.trimmed();
}

struct TAsociado {
    const char* Tabla;
    const char* Condicion;
    int Veces; // how many times the (table, key) pair is bound
    const char* Prefijo;
};

// What other tables keep about a record, and the warning of each.
const TAsociado kAsociados[] = {
    {"RESPDOC", "NombreTabla = ? AND (ClaveTabla = ? OR ClaveTabla = ?)", 0,
     "El registro de Responsabilidad Documental asociado a la tabla "},
    {"VARUZUZO", "NombreTabla = ? AND ClaveTabla = ?", 1,
     "El registro de Documentación Electrónica asociado a la tabla "},
    {"BLOBTAB", "NombreTabla = ? AND ClaveTabla = ?", 1, "El registro de BLOB asociado a la tabla "},
    {"GRANTAB", "NombreTabla = ? AND ClaveTabla = ?", 1, "El registro de G.A. de Tablas asociado a la tabla "},
    {"CONTACTO", "NombreTabla = ? AND CodigoTabla = ?", 1, "El registro de Contactos asociado a la tabla "},
    {"RELACION", "(NombreTablaA = ? AND ClaveTablaA = ?) OR (NombreTablaB = ? AND ClaveTablaB = ?)", 2,
     "El registro de Relación asociado a la tabla "},
    {"EXTRADATA", "FKeyNombreTabla = ? AND FKeyClaveRegistro = ?", 1,
     "El registro de datos extra asociado a la tabla "},
};

// A table these services could not open is an error the user is shown;
// a row that is not there is a normal answer of each service and shows
// nothing.
void AvisarTablaNoAbierta(const QString& NombreTabla, const std::exception& e)
{
    MensajeError(TextoTablaNoAbierta() + NombreTabla + QStringLiteral("!. Motivo: ")
                 + fw::moduloDatos::MotivoExcepcion(e));
}

// The auxiliary table of a service on the caller's table name and
// connection (primary index, no filter, no range); nullptr, with the
// failure shown, when it could not be opened.
std::unique_ptr<TZRBTable> AbrirTablaMantenimiento(const std::function<TDbConnection&()>& Conexion,
                                                   const QString& NombreTabla)
{
    auto t = std::make_unique<TZRBTable>();
    try {
        t->SetConexionDirecta(&Conexion());
        t->SetTableName(NombreTabla);
        t->Open();
    } catch (const std::exception& e) {
        AvisarTablaNoAbierta(NombreTabla, e);
        return nullptr;
    }
    return t;
}

} // namespace moduloDatosMantenimiento

using namespace moduloDatosMantenimiento;

// ------------------------------------------------------------ edit, delete

bool TModuloDatos::EditarRegistro(TZRBTable* Tabla, const QString& Posicion, const QString& Campos,
                                  const QString& Valores)
{
    if (!Tabla || Posicion.isEmpty() || Campos.isEmpty())
        return true;
    const std::unique_ptr<TZRBTable> aux =
        AbrirTablaMantenimiento([Tabla]() -> TDbConnection& { return ConexionDeTablaZRB(*Tabla); }, Tabla->TableName());
    if (!aux)
        return false;
    try {
        const QStringList claves = aux->NombresCamposIndice();
        if (!aux->FindKey(ValoresPosicion(*aux, claves, Posicion)))
            return true; // no such row: nothing to change
    } catch (const std::exception& e) {
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
        return false;
    }
    try {
        aux->Edit();
        QStringList campos;
        for (int i = 0;; ++i) {
            const QString campo = TokenMantenimiento(i, Campos).trimmed();
            if (campo.isEmpty())
                break;
            campos << campo;
        }
        const QStringList valores = TextosPosicion(*aux, campos, Valores);
        for (int i = 0; i < campos.size(); ++i)
            fw::moduloDatos::AsignarTextoCampo(aux->FieldByName(campos.at(i)), valores.at(i));
        aux->Post();
    } catch (const std::exception&) {
        // The caller is told by the answer; this service shows nothing.
        fw::dataset::CancelarTrasFallo(aux.get());
        return false;
    }
    // A carrier that was never opened has nothing to show again.
    if (Tabla->Active())
        Tabla->Refresh();
    return true;
}

bool TModuloDatos::EditarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Campos,
                                          const QString& Valores)
{
    const QString nombre = NombreTablaReal(NombreTabla);
    std::unique_ptr<TDbConnection> propia;
    TZRBTable portadora; // carries the table and its connection; not opened
    try {
        portadora.SetConexionDirecta(ConexionRegistros(nombre, propia));
    } catch (const std::exception& e) {
        AvisarTablaNoAbierta(nombre, e);
        return false;
    }
    portadora.SetTableName(nombre);
    return EditarRegistro(&portadora, Posicion, Campos, Valores);
}

bool TModuloDatos::EliminarRegistro(TZRBTable* Tabla, const QString& Posicion)
{
    if (!Tabla || Posicion.isEmpty())
        return true;
    const std::unique_ptr<TZRBTable> aux =
        AbrirTablaMantenimiento([Tabla]() -> TDbConnection& { return ConexionDeTablaZRB(*Tabla); }, Tabla->TableName());
    if (!aux)
        return false;
    try {
        if (!aux->FindKey(ValoresPosicion(*aux, aux->NombresCamposIndice(), Posicion)))
            return true; // no such row: nothing to delete
    } catch (const std::exception& e) {
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
        return false;
    }
    try {
        aux->Delete();
    } catch (const std::exception&) {
        return false; // the caller is told by the answer
    }
    return true;
}

bool TModuloDatos::EliminarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion)
{
    const QString nombre = NombreTablaReal(NombreTabla);
    std::unique_ptr<TDbConnection> propia;
    TZRBTable portadora;
    try {
        portadora.SetConexionDirecta(ConexionRegistros(nombre, propia));
    } catch (const std::exception& e) {
        AvisarTablaNoAbierta(nombre, e);
        return false;
    }
    portadora.SetTableName(nombre);
    return EliminarRegistro(&portadora, Posicion);
}

// ------------------------------------------------------------ associated rows

bool TModuloDatos::BorrarAsociados(TDbConnection& Conexion, const QString& NombreTabla, const QString& Clave)
{
    const QString original = NombreTablaOriginal(NombreTabla);
    bool ok = true;
    for (const TAsociado& a : kAsociados) {
        const QString tabla = QString::fromLatin1(a.Tabla);
        // A table of associated rows that this database has not created
        // yet holds nothing to delete.
        if (!Conexion.Dialect().TableExists(Conexion, Conexion.LogicalDatabase(), tabla))
            continue;
        QVariantList parametros;
        if (a.Veces == 0)
            parametros = {original, Clave, Clave + QLatin1Char('|')};
        else
            for (int i = 0; i < a.Veces; ++i)
                parametros << original << Clave;
        const QString sql =
            QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + QString::fromLatin1(a.Condicion);
        const QString r =
            EjecutarSentenciaADO(&Conexion, nullptr, sql, QStringLiteral("Database"), QString(), parametros);
        if (!r.isEmpty()) {
            MensajeAviso(QString::fromUtf8(a.Prefijo) + NombreTabla + QStringLiteral(" con clave ") + Clave
                         + QStringLiteral(" no ha sido eliminado. Motivo: ") + r);
            ok = false;
        }
    }
    return ok;
}

bool TModuloDatos::EliminarRegistrosAsociados(TZRBTable* Tabla)
{
    if (!Tabla || !Tabla->Active())
        return false;
    try {
        const QString clave = TextoClaveRegistro(Tabla, QStringLiteral("|"), false);
        TDbConnection& c = ConexionDeTablaZRB(*Tabla);
        if (!c.BeginTransaction())
            return false;
        const bool ok = BorrarAsociados(c, Tabla->TableName(), clave);
        if (ok && c.Commit())
            return true;
        c.Rollback();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool TModuloDatos::EliminarRegistroYAsociados(TZRBTable* Tabla)
{
    if (!Tabla || !Tabla->Active() || (Tabla->Eof() && Tabla->Bof()))
        return false;
    QString clave;
    TDbConnection* c = nullptr;
    try {
        clave = TextoClaveRegistro(Tabla, QStringLiteral("|"), false);
        c = &ConexionDeTablaZRB(*Tabla);
    } catch (const std::exception&) {
        return false;
    }
    if (!c->BeginTransaction())
        return false;
    bool ok = false;
    try {
        // The record first: its associated rows go only once it is gone,
        // and with it, should anything fail, they all come back.
        Tabla->Delete();
        ok = BorrarAsociados(*c, Tabla->TableName(), clave);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok && c->Commit())
        return true;
    c->Rollback();
    Tabla->Refresh();
    return false;
}

// ------------------------------------------------------------ record editor

bool TModuloDatos::MantenerRegistroSinTabla(const QString& NombreTabla, const QString& Clave,
                                            const QString& CamposASolicitar, const QString& ValoresPorDefecto,
                                            const QString& Modo, const QString& NombreBaseDatos)
{
    const bool editar = Modo == QLatin1String("Editar");
    const QString nombre = NombreTablaReal(NombreTabla);
    std::unique_ptr<TDbConnection> propia;
    const std::unique_ptr<TZRBTable> aux = AbrirTablaMantenimiento(
        [&]() -> TDbConnection& {
            TDbConnection* c =
                ConexionDeNombre(NombreBaseDatos.isEmpty() ? QStringLiteral("Database") : NombreBaseDatos, propia);
            if (!c)
                throw fw::dataset::TDataSetError(NombreBaseDatos);
            return *c;
        },
        nombre);
    if (!aux)
        return false;

    QList<TFilaVisorCampos> filas;
    QStringList lista;
    QString defecto = ValoresPorDefecto;
    try {
        const QStringList claves = aux->NombresCamposIndice();
        const QStringList textosClave = TextosPosicion(*aux, claves, Clave);
        QStringList valoresClave;
        for (int i = 0; i < claves.size(); ++i) {
            QString v = textosClave.at(i);
            if (v.isEmpty())
                break;
            const TField* campo = aux->FieldByName(claves.at(i));
            QTime hora;
            if (EsCampoHoraDelDia(campo) && fw::LeerHoraRegional(v, hora))
                v = fw::HoraRegional(hora);
            valoresClave << v;
            filas.append({campo->FieldName(), v, true});
        }
        if (editar) {
            if (valoresClave.isEmpty() || valoresClave.size() < claves.size()
                || !aux->Locate(claves.join(QLatin1Char(';')), ValoresPosicion(*aux, claves, Clave)))
                return false; // no such row: nothing to edit
            if (defecto.isEmpty()) {
                // Every requested item keeps its place, found or not.
                for (int i = 0;; ++i) {
                    const QString item = TokenMantenimiento(i, CamposASolicitar);
                    if (item.isEmpty())
                        break;
                    const TField* campo = aux->FindField(CampoDeItem(item));
                    defecto += (campo ? TextoCampoClave(campo) : QString()) + QLatin1Char(';');
                }
            }
        }
        for (int i = 0;; ++i) {
            const QString item = TokenMantenimiento(i, CamposASolicitar);
            if (item.isEmpty())
                break;
            lista << (item.contains(QLatin1Char('>')) ? item : QString());
            QString campo = item.contains(QLatin1Char('>')) ? item.section(QLatin1Char('>'), 1, 1) : item;
            filas.append({campo, TokenMantenimiento(i, defecto), false});
        }
    } catch (const std::exception& e) {
        MensajeAviso(fw::moduloDatos::MotivoExcepcion(e));
        return false;
    }
    if (filas.isEmpty())
        return false;

    const QString titulo =
        (editar ? QStringLiteral("Editar Registro en la Tabla ") : QStringLiteral("Crear Registro en la Tabla "))
        + nombre;
    if (!PuertaPantallas().VisorAgregarDatos(titulo, lista, filas))
        return false;
    try {
        if (editar)
            aux->Edit();
        else
            aux->Append();
        for (const TFilaVisorCampos& fila : std::as_const(filas)) {
            QString campo = fila.Campo;
            campo.remove(QStringLiteral("(*)"));
            campo = campo.trimmed();
            try {
                fw::moduloDatos::AsignarTextoCampo(aux->FieldByName(campo), fila.Valor);
            } catch (const std::exception&) {
                MensajeAviso(QStringLiteral("¡El valor ") + campo + QStringLiteral(" = ") + fila.Valor
                             + QStringLiteral(" es incorrecto!"));
            }
        }
        aux->Post();
        return true;
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!"));
        fw::dataset::CancelarTrasFallo(aux.get());
        return false;
    }
}

QString TModuloDatos::MantenerRegistroInstrucciones(const QString& LineasInstrucciones,
                                                    const QString& ValoresPorDefecto)
{
    return EditarRegistroINI(ValoresPorDefecto.isEmpty() ? LineasInstrucciones : ValoresPorDefecto, LineasInstrucciones,
                             QStringLiteral("Mantenimiento de Instrucciones"), QStringLiteral("Instrucción;Valor"),
                             QString(), QString());
}

// ------------------------------------------------------------ free numbers

QString TModuloDatos::DoInsertarRegistro(const QString& SentenciaSQL, const QString& NombreVariable, int ValorInicial,
                                         const QString& Opciones)
{
    const QString opciones = QLatin1Char(',') + Opciones + QLatin1Char(',');
    int limite = 100;
    if (opciones.contains(QStringLiteral("MaxIteraciones=Ilimitadas"))) {
        limite = MaximoIteracionesInsercion;
    } else if (opciones.contains(QStringLiteral("MaxIteraciones="))) {
        QString texto;
        TextoEntre(opciones, QStringLiteral("MaxIteraciones="), QStringLiteral(","), texto);
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok);
        if (ok && n > 0)
            limite = qMin(n, MaximoIteracionesInsercion);
    }
    std::unique_ptr<TDbConnection> propia;
    TDbConnection* c = nullptr;
    try {
        c = ConexionDeNombre(QStringLiteral("Database"), propia);
    } catch (const std::exception& e) {
        return fw::moduloDatos::InformarFallaEjecucion(fw::moduloDatos::MotivoExcepcion(e), SentenciaSQL, true);
    }
    qint64 n = ValorInicial;
    for (int intento = 1;; ++intento, ++n) {
        QString sql = SentenciaSQL;
        if (!NombreVariable.isEmpty())
            sql.replace(NombreVariable, QString::number(n));
        // The engine's class of the error tells a number taken from any
        // other failure.
        const fw::db::TDbResult r = c->Exec(sql);
        if (r.Ok())
            return QString::number(n);
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= limite) {
            fw::moduloDatos::MarcarTransaccionFallida(c);
            return fw::moduloDatos::InformarFallaEjecucion(r.Error.Text, sql, true);
        }
    }
}
