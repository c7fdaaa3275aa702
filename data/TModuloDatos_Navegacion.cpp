// Services over the whole dataset a form shows: the multiple delete of the
// module forms, moving a one-record query from key to key, re-running a
// query on field conditions, refreshing and emptying, and the filters over
// calculated fields.
#include "data/TModuloDatos.h"

#include "data/TModuloDatos_Interno.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosNavegacion {

// Only the exact answer "SI" accepts; any other text left in respuesta, including an empty one,
// counts as a refusal.
bool PreguntaAceptada(const QString& Texto, const QString& Defecto)
{
    QString respuesta;
    MensajeConfirmacion(Texto, Defecto, respuesta);
    return respuesta == QLatin1String("SI");
}

// The text is taken by value, so the caller's copy keeps its line breaks. Spaces are left in
// place.
QString SinSaltosLinea(QString Texto)
{
    return Texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// The table's columns joined by ",".
QString ListaColumnasNavegacion(TModuloDatos& Modulo, const QString& Tabla)
{
    // Empty parts are skipped so that a stray ";" adds no nameless column to the SELECT: "A;B;"
    // gives "A, B".
    return Modulo.NombreCamposTabla(Tabla, QString())
        .split(QLatin1Char(';'), Qt::SkipEmptyParts)
        .join(QStringLiteral(", "));
}

} // namespace moduloDatosNavegacion

using namespace moduloDatosNavegacion;

// ------------------------------------------------------------ multiple delete

bool TModuloDatos::EliminacionMultipleRegistros(TDataSet* Tabla, const QString& MensajeConfirmacion)
{
    // The questions run in order and stop at the first refusal, which returns true with nothing
    // deleted; true therefore doesn't prove that rows went. The third is asked only when the
    // caller gives a text. That parameter hides the MensajeConfirmacion function here, so the
    // dialogs go through PreguntaAceptada.
    if (!PreguntaAceptada(QStringLiteral("¡Esta opción elimina todos los registros activos de la tabla!. Puede "
                                         "utilizar previamente la opción Filtrar Registros del Menú Ficha para "
                                         "limitar los registros a eliminar. ¿Desea continuar?"),
                          QStringLiteral("NO"))
        || !PreguntaAceptada(QStringLiteral("¿Está Vd. realmente seguro de querer eliminar todos los registros "
                                            "activos de la tabla?"),
                             QStringLiteral("NO"))
        || (!MensajeConfirmacion.isEmpty() && !PreguntaAceptada(MensajeConfirmacion, QStringLiteral("NO"))))
        return true;
    if (!Tabla || !Tabla->Active())
        return true;

    fw::ui::TMessageService& mensajes = fw::ui::TMessageService::Instance();
    bool ok = true;
    {
        fw::ui::TCursorEspera cursor;
        // Stays true for the whole of the deletes and is put back before the incidents are shown.
        EsEliminacionMultiple = true;
        mensajes.InicializarListaMensajes(QStringLiteral("ON"));
        // A failed delete is always an incident, even when nothing below
        // said why.
        auto anotarFallo = [&](int LongitudAntes, const QString& Clave) {
            // The length of the message list before the delete tells whether the delete explained
            // itself: if it hasn't grown, a general notice is given. The in-memory branch passes
            // the exception's reason as Clave instead of a key.
            ok = false;
            if (mensajes.ListaMensajes.size() == LongitudAntes)
                MensajeAviso(QStringLiteral("¡No se ha podido eliminar el registro ") + Clave + QStringLiteral("!"));
        };
        if (auto* t = qobject_cast<TZRBTable*>(Tabla)) {
            // The rows are noted first and each is found again by its key
            // before its delete: a delete that takes other rows along, or a
            // failure that leaves the table elsewhere, never makes another
            // row go than those the user saw.
            QList<fw::dataset::TBookmark> marcas;
            // Key texts as the user would read them, used only in the failure notice; the row
            // itself is found through its bookmark.
            QStringList claves;
            t->DisableControls();
            try {
                for (t->First(); !t->Eof(); t->Next()) {
                    marcas << t->GetBookmark();
                    claves << TextoClaveRegistro(t, QStringLiteral("|"), false);
                }
            } catch (const std::exception&) {
                // A walk that breaks off makes the result false, but the rows noted up to then are
                // still deleted below.
                ok = false;
            }
            for (int i = 0; i < marcas.size(); ++i) {
                const fw::dataset::TBookmark& marca = marcas.at(i);
                const QString& clave = claves.at(i);
                try {
                    t->GotoBookmark(marca);
                    // The key is compared again because the move may end on another row. With rows
                    // 1, 2 and 3, if deleting 1 also takes 2, the turn of 2 is skipped rather than
                    // spent on 3, and 3 goes in its own turn. A skipped row is not counted as a
                    // failure.
                    if (t->GetBookmark().Clave != marca.Clave)
                        continue;
                } catch (const std::exception&) {
                    continue; // gone already, with another row's delete
                }
                const int antes = mensajes.ListaMensajes.size();
                if (!EliminarRegistroYAsociados(t))
                    anotarFallo(antes, clave);
            }
            // Pairs with the DisableControls before the first walk, so the controls don't follow
            // the cursor through either loop.
            t->EnableControls();
        } else {
            // A dataset of rows in memory: each delete leaves it on the next
            // row; a refused row is passed over. At most one pass.
            const int limite = Tabla->RecordCount() + 1;
            int vueltas = 0;
            Tabla->First();
            while (!Tabla->Eof() && vueltas++ < limite) {
                const int antes = mensajes.ListaMensajes.size();
                try {
                    Tabla->Delete();
                } catch (const std::exception& e) {
                    anotarFallo(antes, fw::moduloDatos::MotivoExcepcion(e));
                    // Without this step the refused row would be tried again on each remaining
                    // pass, and the rows after it would never be reached.
                    Tabla->Next();
                }
            }
        }
        EsEliminacionMultiple = false;
    }

    // Copied before the list is initialised again, so that the text offered below doesn't depend
    // on what that call leaves in it.
    const QString incidencias = mensajes.ListaMensajes;
    mensajes.InicializarListaMensajes(QStringLiteral("OFF"));
    if (!incidencias.trimmed().isEmpty()
        && PreguntaAceptada(QStringLiteral("Han ocurrido incidencias en el proceso de eliminación.¿Desea ver el "
                                           "detalle de las mismas?"),
                            QStringLiteral("SI"))) {
        const QString titulo = QStringLiteral("Incidencias en proceso de eliminación múltiple");
        MostrarDetalle(titulo, incidencias);
    }
    // Depends only on the deletes and the walk; the answer about seeing the details doesn't change
    // it.
    return ok;
}

bool TModuloDatos::EliminacionMultipleRegistros(TZRBQuery* Tabla)
{
    // This overload returns false on every path, whether refused, cancelled, failed or completed,
    // so callers can't read the outcome from it.
    if (!Tabla
        || !PreguntaAceptada(QStringLiteral("¿Está Vd.realmente seguro de querer realizar una eliminación "
                                            "múltiple?"),
                             QStringLiteral("NO")))
        return false;
    QString tabla;
    NombreTablaSentencia(Tabla->SQLText(), tabla);
    // The name is joined into the SELECT below as plain text, so anything that isn't a valid table
    // name stops here.
    if (!fw::moduloDatos::EsNombreTablaValido(tabla))
        return false;
    QString valores;
    const QString clausula = GetClausulaWHERETabla(tabla, valores, QString(), QString());
    // An empty clause stops the operation just as a cancelled one does; otherwise the SELECT would
    // have no condition and would cover the whole table.
    if (clausula.isEmpty() || clausula.startsWith(QLatin1String("Cancelar")))
        return false;

    const QString titulo = QStringLiteral("Eliminación Múltiple");
    MensajeProgreso(QStringLiteral("ON"), titulo, QStringLiteral("Eliminando..."), QString());
    try {
        const QStringList claves = NombreCamposIndice(tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const std::unique_ptr<TZRBQuery> seleccion = NuevaConsultaServicios();
        seleccion->SetSQLText(QStringLiteral("SELECT ") + ListaColumnasNavegacion(*this, tabla)
                              + QStringLiteral(" FROM ") + tabla + QLatin1Char(' ') + clausula);
        // Declared before aux so that it is destroyed after it: a connection held here outlives
        // the table that works on it.
        std::unique_ptr<TDbConnection> propia;
        const std::unique_ptr<TZRBTable> aux = TablaAuxiliar(*ConexionRegistros(tabla, propia), tabla);
        if (!claves.isEmpty() && aux && EjecutarQuery(seleccion.get(), QString())) {
            for (seleccion->First(); !seleccion->Eof(); seleccion->Next()) {
                QVariantList valoresClave;
                for (int i = 0; i < claves.size(); ++i)
                    valoresClave << seleccion->Fields().at(i)->Value();
                // A key of one column is searched as a plain value, such as 7, and a key of
                // several as a list, such as ("A", 7).
                const QVariant buscado = valoresClave.size() == 1 ? valoresClave.first() : QVariant(valoresClave);
                // Only rows that the caller's query also holds are deleted: a row that meets the
                // chosen condition but isn't found in Tabla is left alone.
                if (!Tabla->Locate(claves.join(QLatin1Char(';')), buscado))
                    continue;
                MensajeProgreso(QString(), titulo, QStringLiteral("Eliminando..."), QString());
                // The query's rows cannot be deleted themselves: the row goes
                // from its table, with its associated rows.
                if (aux->FindKey(valoresClave))
                    EliminarRegistroYAsociados(aux.get());
            }
        }
    } catch (const std::exception& e) {
        // The exception ends the loop, but closing the progress window and refreshing the query
        // still follow.
        fw::ui::MostrarExcepcion(e);
    }
    MensajeProgreso(QStringLiteral("OFF"), titulo, QString(), QString());
    try {
        // The rows were deleted through another dataset, so the query has to be read again to stop
        // showing them.
        Tabla->Refresh();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("refresh after a deletion already reported");
    }
    return false;
}

// ------------------------------------------------------------ navigation

QString TModuloDatos::NavegarDataSet(TZRBQuery* Query, const QString& Accion, const QString& Opciones)
{
    const bool silenciosa = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("Silenciosa"));
    // One of the possible results. The others are an empty text when the move succeeded, and
    // "Primer_Registro" or "Ultimo_Registro" when there was no key further on and the end of the
    // table was used instead.
    const QString noEncontrado = QStringLiteral("Registro_No_Encontrado");
    if (!Query || Query->FieldCount() == 0)
        return noEncontrado;
    QString tabla;
    NombreTablaSentencia(Query->SQLText(), tabla);
    // The first field of the query is taken as the key: every move orders and compares by it
    // alone. Its name and the table's go into the SQL as text and are checked for that reason,
    // while values are bound to "?".
    const TField* campo = Query->Fields().first();
    const QString k = campo->FieldName();
    if (!fw::moduloDatos::EsNombreTablaValido(tabla) || !fw::moduloDatos::EsNombreCampoValido(k))
        return noEncontrado;
    const bool requestLive = Query->RequestLive();

    // Tells which end of the table to fall back on when no key is found; Ninguna means there is no
    // fallback.
    enum { Ninguna, Adelante, Atras } sentido = Ninguna;
    QString sql;
    // Captured by reference in leer, so the branches below may replace it with a given value
    // before the statement is run.
    QVariant actual = campo->Value();
    const QString minimo = QStringLiteral("SELECT MIN(") + k + QStringLiteral(") FROM ") + tabla;
    const QString maximo = QStringLiteral("SELECT MAX(") + k + QStringLiteral(") FROM ") + tabla;
    // The descending order with one row gives the nearest lower key: among 10, 20 and 30, starting
    // from 30, it reads 20 and not 10.
    const QString anterior = QStringLiteral("SELECT ") + k + QStringLiteral(" FROM ") + tabla
                             + QStringLiteral(" WHERE ") + k + QStringLiteral(" < ? ORDER BY ") + k
                             + QStringLiteral(" DESC LIMIT 1");
    const QString igual = QStringLiteral("SELECT ") + k + QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE ")
                          + k + QStringLiteral(" = ? LIMIT 1");
    // What follows the first "=", with later ones kept: "Actual=A=B" gives "A=B". Without "=" it
    // is empty.
    const QString valorDado = Accion.section(QLatin1Char('='), 1);
    // The exact names are tested before the contains() branches, so a bare "Anterior" or "Actual"
    // works from the query's current key and only a longer text takes its value from valorDado.
    if (Accion == QLatin1String("Primero")) {
        sql = minimo;
        sentido = Atras;
    } else if (Accion == QLatin1String("Ultimo")) {
        sql = maximo;
        sentido = Adelante;
    } else if (Accion == QLatin1String("Siguiente")) {
        sql = QStringLiteral("SELECT ") + k + QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE ") + k
              + QStringLiteral(" > ? ORDER BY ") + k + QStringLiteral(" LIMIT 1");
        sentido = Adelante;
    } else if (Accion == QLatin1String("Anterior")) {
        sql = anterior;
        sentido = Atras;
    } else if (Accion == QLatin1String("Actual")) {
        sql = igual;
    } else if (Accion.contains(QLatin1String("Anterior"))) {
        sql = anterior;
        sentido = Atras;
        actual = ValorClaveDeTexto(valorDado, campo);
    } else if (Accion.contains(QLatin1String("Actual"))) {
        sql = igual;
        actual = ValorClaveDeTexto(valorDado, campo);
    }

    // The value the statement reads; null when none.
    auto leer = [&](const QString& Sentencia) -> QVariant {
        // An unrecognised action leaves the statement empty and so ends as a record not found.
        if (Sentencia.isEmpty())
            return QVariant();
        const std::unique_ptr<TZRBQuery> q = NuevaConsultaServicios();
        q->SetSQLText(Sentencia);
        if (Sentencia.contains(QLatin1Char('?')))
            q->Params = {actual};
        // The null test is needed besides IsEmpty: MIN or MAX over an empty table returns one row
        // holding null. A statement that fails is treated in the same way as one without a value.
        if (!EjecutarQuery(q.get(), QString()) || q->IsEmpty() || q->Fields().first()->IsNull())
            return QVariant();
        return q->Fields().first()->Value();
    };
    QString respuesta;
    QVariant valor = leer(sql);
    if (valor.isNull()) {
        // With keys 10, 20 and 30, "Siguiente" from 30 finds nothing above it, so the maximum, 30,
        // is read and the answer is "Ultimo_Registro". "Anterior" from 10 does the same with the
        // minimum.
        if (sentido == Adelante) {
            valor = leer(maximo);
            respuesta = QStringLiteral("Ultimo_Registro");
        } else if (sentido == Atras) {
            valor = leer(minimo);
            respuesta = QStringLiteral("Primer_Registro");
        } else {
            if (!silenciosa)
                MensajeInformacion(QStringLiteral("¡El registro no existe!"));
            return noEncontrado;
        }
    }

    // Query is first altered here; the returns above leave it open on the record it had.
    // RequestLive was read beforehand and is set again before the new statement.
    Query->Close();
    Query->SetRequestLive(requestLive);
    Query->SetSQLText(QStringLiteral("SELECT ") + ListaColumnasNavegacion(*this, tabla) + QStringLiteral(" FROM ")
                      + tabla + QStringLiteral("  WHERE ") + k + QStringLiteral(" = ?"));
    Query->Params = {valor};
    EjecutarQuery(Query, QString());
    if (!silenciosa) {
        if (respuesta == QLatin1String("Primer_Registro"))
            MensajeInformacion(TextoPrimerRegistro());
        else if (respuesta == QLatin1String("Ultimo_Registro"))
            MensajeInformacion(TextoUltimoRegistro());
    }
    return respuesta;
}

bool TModuloDatos::BuscarEnQuery(TZRBQuery* Query, const QString& Parametros, const QString& Opciones)
{
    if (!Query)
        return false;
    // Closed before the parameters are examined, so a false result from a bad name leaves the
    // query closed.
    Query->Close();
    // The option can only switch RequestLive on; without it the query keeps the setting it came
    // with.
    if (fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("RequestLive")))
        Query->SetRequestLive(true);
    // The table comes first and the conditions follow, as in "CLIENTES|CODIGO=7|SERIE=A".
    const QStringList items = Parametros.split(QLatin1Char('|'));
    const QString tabla = items.value(0).trimmed();
    if (!fw::moduloDatos::EsNombreTablaValido(tabla))
        return false;

    // Values are bound with their columns' kinds.
    QList<fw::db::TColumnInfo> columnas;
    // A failure here is shown but doesn't end the search: columnas stays empty, field names are
    // then checked only for their form, and values are bound as text.
    try {
        std::unique_ptr<TDbConnection> propia;
        TDbConnection* c = ConexionRegistros(tabla, propia);
        QString logica, nombre;
        const QStringList partes = tabla.split(QLatin1Char('.'));
        // A name such as "base.tabla" is looked up in its own database, and a plain one in the
        // connection's logical database.
        columnas = c->Dialect().Columns(*c, partes.size() >= 2 ? partes.first() : c->LogicalDatabase(), partes.last());
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
    // A value may hold "|": an item that does not begin with a field of
    // the table and "=" goes on with the value before it.
    auto esColumna = [&](const QString& Nombre) {
        if (columnas.isEmpty())
            return fw::moduloDatos::EsNombreCampoValido(Nombre);
        for (const fw::db::TColumnInfo& c : std::as_const(columnas))
            if (c.Name.compare(Nombre, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QStringList campos, textos;
    // Starts after the table name and stops at the first empty item, so a closing "|" adds no
    // condition.
    for (int i = 1; i < items.size() && !items.at(i).isEmpty(); ++i) {
        const QString& item = items.at(i);
        const QString campo = item.section(QLatin1Char('='), 0, 0).trimmed();
        // In "CLIENTES|NOMBRE=A|B|CODIGO=7" the item "B" has no "=", so NOMBRE becomes "A|B",
        // while CODIGO is a column and opens a new condition. The first item can't continue
        // anything and must name a field itself.
        if (!campos.isEmpty() && !(item.contains(QLatin1Char('=')) && esColumna(campo))) {
            textos.last() += QLatin1Char('|') + item;
            continue;
        }
        if (!fw::moduloDatos::EsNombreCampoValido(campo))
            return false;
        campos << campo;
        textos << item.section(QLatin1Char('='), 1);
    }
    QStringList condiciones;
    QVariantList valores;
    for (int i = 0; i < campos.size(); ++i) {
        const QString& campo = campos.at(i);
        int tipo = static_cast<int>(TColumnKind::Text);
        for (const fw::db::TColumnInfo& c : std::as_const(columnas))
            if (c.Name.compare(campo, Qt::CaseInsensitive) == 0)
                tipo = static_cast<int>(c.Kind);
        // Conditions and values grow together, one of each per field, because the "?" marks are
        // matched to Params by position.
        condiciones << campo + QStringLiteral(" = ?");
        valores << ValorClaveDeTexto(textos.at(i), tipo, campo);
    }
    // With no conditions given, the statement reads the whole table.
    const QString where =
        condiciones.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    if (fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SinMemos")))
        Query->SetSQLText(QStringLiteral("SELECT ") + GetClausulaSELECTTabla(tabla, QStringLiteral("SinMemos"))
                          + QStringLiteral("  FROM ") + tabla + QLatin1Char(' ') + where);
    else
        Query->SetSQLText(QStringLiteral("SELECT * FROM ") + tabla + QLatin1Char(' ') + where);
    Query->Params = valores;
    // True needs both a statement that ran and at least one row; an empty result counts as not
    // found.
    return EjecutarQuery(Query, QString()) && !Query->IsEmpty();
}

// ------------------------------------------------------------ refresh, empty, filters

void TModuloDatos::RefrescarTabla(TDataSet* Tabla, const QString& Modo)
{
    // Only a dataset in browse state is refreshed, so closing and reopening never discards an edit
    // or insertion in progress.
    if (!Tabla || Tabla->State() != TDataSetState::dsBrowse)
        return;
    if (auto* t = qobject_cast<TZRBTable*>(Tabla)) {
        // Bookmarks of a keyed table are its key values: the row is found
        // again whatever the order in force.
        const fw::dataset::TBookmark marca = t->GetBookmark();
        t->Close();
        t->Open();
        // If the row no longer exists, the table stays where Open left it. Modo plays no part for
        // these tables, and errors reach the caller.
        if (marca.IsValid() && t->BookmarkValid(marca))
            t->GotoBookmark(marca);
        return;
    }
    // In any other mode an error from Refresh goes up to the caller; only "Apertura/Cierre"
    // swallows it.
    if (Modo != QLatin1String("Apertura/Cierre")) {
        Tabla->Refresh();
        return;
    }
    try {
        if (qobject_cast<TZRBQuery*>(Tabla)) {
            Tabla->Refresh(); // runs the statement again and returns to its row
            return;
        }
        Tabla->Close();
        Tabla->Open();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a refresh in this mode swallows its errors");
    }
}

void TModuloDatos::VaciarTabla(TZRBTable* Tabla)
{
    if (!Tabla)
        return;
    // A pending edit or insertion is dropped first, as its row is about to disappear anyway.
    if (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert)
        Tabla->Cancel();
    try {
        // Emptying in one operation is tried first; the slower loop below runs only if this
        // throws.
        Tabla->EmptyTable();
        return;
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("the table is emptied row by row instead");
    }
    bool fallo = false;
    try {
        // One pass at most: a refused row is passed over, never retried.
        const int limite = Tabla->RecordCount() + 1;
        int vueltas = 0;
        Tabla->First();
        while (!Tabla->Eof() && vueltas++ < limite) {
            try {
                Tabla->Delete();
            } catch (const std::exception&) {
                fallo = true;
                // Moves past the refused row, which stays in the table. If this step itself
                // throws, the outer catch ends the loop and the notice is still given.
                Tabla->Next();
            }
        }
    } catch (const std::exception&) {
        fallo = true;
    }
    if (fallo)
        MensajeAviso(QStringLiteral("¡La tabla ") + Tabla->objectName() + QStringLiteral("(") + Tabla->TableName()
                     + QStringLiteral(") no se ha sido vaciada completamente!"));
}

bool TModuloDatos::TieneFiltros(TZRBTable* Tabla)
{
    if (!Tabla)
        return false;
    // Either filter is enough. Line breaks alone count as no filter, but a filter of spaces counts
    // as one.
    return !SinSaltosLinea(Tabla->Filter()).isEmpty() || !SinSaltosLinea(Tabla->FiltroUsuario()).isEmpty();
}

bool TModuloDatos::FiltrarCamposCalculadosOK(TDataSet* DataSet, const QVariantList& Datos,
                                             const QStringList& ListaFiltros)
{
    // True means that the record passes; without filter lines every record does.
    if (ListaFiltros.isEmpty() || !DataSet)
        return true;
    // -1, 0 or 1 as the record's value compares with the filter's.
    auto comparar = [](const auto& Registro, const auto& Filtro) {
        // Uses only "<", so the same lambda serves whole numbers, decimals and date-times.
        return Registro < Filtro ? -1 : Filtro < Registro ? 1 : 0;
    };
    // Each filter line split once, not once a calculated field: a window
    // asks this for every row it reads.
    QList<QStringList> filtros;
    filtros.reserve(ListaFiltros.size());
    // Each line reads field;operator;value, for example "TOTAL;>=;100".
    for (const QString& linea : ListaFiltros)
        filtros << linea.split(QLatin1Char(';'));
    // Position among the calculated fields only, which is how Datos must be ordered. With fields
    // A, B, C and D, where B and D are calculated, Datos holds B at 0 and D at 1. A position past
    // its end gives a null value, not an error.
    int p = -1;
    for (const TField* campo : DataSet->Fields()) {
        if (campo->FieldKind() != fw::dataset::TFieldKind::Calculated)
            continue;
        ++p;
        const QVariant dato = Datos.value(p);
        for (const QStringList& partes : std::as_const(filtros)) {
            // The loop goes on after a match, so several lines on one field must all hold: ">=;10"
            // and "<=;20" together keep the values from 10 to 20.
            if (QString::compare(partes.value(0), campo->FieldName(), Qt::CaseInsensitive) != 0)
                continue;
            const QString op = partes.value(1);
            const QString filtro = partes.value(2);
            int c = 0;
            switch (campo->DataType()) {
            case TColumnKind::Integer:
            case TColumnKind::SmallInt:
            case TColumnKind::BigInt:
                // A null value, or text that isn't a whole number, is compared as 0 on either
                // side.
                c = comparar(dato.toString().trimmed().toLongLong(), filtro.trimmed().toLongLong());
                break;
            case TColumnKind::Decimal:
            case TColumnKind::Float:
                c = comparar(dato.isNull() ? 0.0 : dato.toDouble(), TextoAFloatDef(filtro));
                break;
            case TColumnKind::DateTime:
            case TColumnKind::Time: {
                QDateTime r = fw::FechaCero();
                // A bare time is placed on the zero date to become a date-time that can be
                // compared with the filter's; a null value stays at the zero date-time.
                if (!dato.isNull())
                    r = dato.typeId() == QMetaType::QTime ? QDateTime(fw::FechaCero().date(), dato.toTime())
                                                          : dato.toDateTime();
                c = comparar(r, TextoAFechaHoraDef(filtro));
                break;
            }
            default:
                // Other types are compared as text, distinguishing case, and the result is reduced
                // to its sign. As text "10" comes before "9".
                c = QString::compare(dato.toString(), filtro, Qt::CaseSensitive);
                c = c < 0 ? -1 : c > 0 ? 1 : 0;
            }
            // A record of 5 against ">=;10" gives c = -1 and is rejected; 10 gives 0 and passes.
            // An operator other than these three rejects nothing.
            if ((op == QLatin1String("=") && c != 0) || (op == QLatin1String(">=") && c < 0)
                || (op == QLatin1String("<=") && c > 0))
                return false;
        }
    }
    return true;
}
