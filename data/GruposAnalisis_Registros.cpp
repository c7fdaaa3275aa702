// The analysis groups of records: the groups of one record, choosing and
// assigning them, copying and removing the groups chosen in a grid across a
// table; and the group-account test of the accounting codes.
#include "data/GruposAnalisis.h"

#include "data/AccesoDatos.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBGrid.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <functional>

namespace gruposAnalisisRegistros {

// Both the writer and the reader of "Verbose" lines use this one separator, so the text
// GrupoAnalisisDelDato joins splits back into the same lines in SeleccionarYAsignarGruposAnalisis.
const QString kCRLF = QStringLiteral("\r\n");

// The "?" place holders of an IN list of n values.
QString Marcas(qsizetype n)
{
    // Three values give "?,?,?". Zero values give an empty text and so "IN ()", which is why the
    // caller leaves before this when the profile has no categories.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

// The column of the grid that shows the field (-1: none).
int ColumnaDeCampo(fw::ui::TDBGrid* Grid, const QString& Campo)
{
    // A grid without a model ends the loop before its first turn and so answers -1, the same as a
    // field that no column shows. Names are compared without regard to case.
    const QAbstractItemModel* modelo = Grid->model();
    for (int c = 0; modelo && c < modelo->columnCount(); ++c) {
        const fw::dataset::TField* campo = Grid->CampoDeColumna(c);
        if (campo && campo->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// The key texts of every row the table lets through, its current row's
// apart.
QStringList ClavesTabla(TModuloDatos& Modulo, TZRBTable* Tabla)
{
    // The keys are gathered in full before any action runs, so no statement on GRANTAB is executed
    // while the table is still being walked. The separator ";" and the last argument must stay
    // equal to those CopiarGAEnTabla uses for the current row, because the two texts are compared
    // there.
    QStringList claves;
    Tabla->RecorrerFilas([&] {
        claves << Modulo.TextoClaveRegistro(Tabla, QStringLiteral(";"), false);
        return true;
    });
    return claves;
}

// Copying and deleting groups act on every record the table lets through:
// both go on only with the user's yes to Aviso, and then take the answer
// to Pregunta ("NO" unless the user says otherwise).
bool ConfirmarGAEnRegistros(const QString& Aviso, const QString& Pregunta, QString& Respuesta)
{
    // Respuesta is written only after the first question is answered "SI"; on a refusal it stays
    // as the caller left it. Callers then test it against exactly "SI", so whatever else comes
    // back takes the milder course.
    QString respuesta;
    MensajeConfirmacion(Aviso, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return false;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), Respuesta);
    return true;
}

// Runs Accion with the key text of every record the table lets through,
// then puts the table back on the record it was on and reads it again.
void RecorrerClavesGA(TModuloDatos& Modulo, TZRBTable* Tabla, const std::function<void(const QString& Clave)>& Accion)
{
    const fw::ui::TCursorEspera espera;
    // The position is taken before the keys are gathered, since the walk moves the table. Going
    // back to it and reading again come last, so the user sees the same record with the changes
    // already made.
    const QVariant posicion = Modulo.GetPosicion(Tabla);
    for (const QString& clave : ClavesTabla(Modulo, Tabla))
        Accion(clave);
    Modulo.GotoPosicion(Tabla, posicion);
    Modulo.RefrescarTabla(Tabla, QString());
}

} // namespace gruposAnalisisRegistros

using namespace gruposAnalisisRegistros;

// Builds one statement out of two choices: "Verbose" decides the columns and "Todas" drops the
// category condition. For a record holding 10 and 20 in category ZONA, the plain call for ZONA
// answers "10", "Todas" answers "10,20", and "Verbose" gives one line for each, such as
// "ZONA|10|Norte". The join leaves out assignments whose code GRANALIS no longer holds.
QString TGruposAnalisis::GrupoAnalisisDelDato(const QString& NombreTabla, const QString& CategoriaGrupo,
                                              const QString& ClaveTabla, const QString& Opciones)
{
    const bool detallada = Opciones.contains(QLatin1String("Verbose"));
    const bool todas = CategoriaGrupo == QLatin1String("Todas");
    QString sql = detallada ? QStringLiteral("SELECT G.CategoriaGrupo, T.GrupoAnalisis, G.Descripcion ")
                            : QStringLiteral("SELECT T.GrupoAnalisis ");
    sql += QStringLiteral("FROM GRANTAB T JOIN GRANALIS G ON T.GrupoAnalisis = G.Codigo "
                          "WHERE T.NombreTabla = ? AND T.ClaveTabla = ?");
    // The values follow the order of the place holders: table, key and, only when its condition is
    // added below, the category.
    QVariantList valores{QuitarPrefijoEsquema(NombreTabla), ClaveTabla};
    if (!todas) {
        sql += QStringLiteral(" AND G.CategoriaGrupo = ?");
        valores << CategoriaGrupo;
    }
    sql += detallada ? QStringLiteral(" ORDER BY 1, 2, 3") : QStringLiteral(" ORDER BY 1");
    const QList<QVariantList> filas = fModulo.FilasSentencia(sql, valores);
    QStringList lineas;
    for (const QVariantList& fila : filas) {
        QStringList campos;
        for (const QVariant& v : fila)
            campos << v.toString();
        lineas << campos.join(u'|');
    }
    // Returning here keeps the cut to one group away from detailed answers: "Verbose" with a
    // single category still lists all its groups of the record.
    if (detallada)
        return lineas.join(kCRLF);
    // One category gives its lowest group; "Todas" every group.
    if (!todas && lineas.size() > 1)
        lineas = lineas.mid(0, 1);
    return lineas.join(u',');
}

// Offers the groups of the categories of "Proceso", marks those the record has and rewrites its
// rows in GRANTAB from the answer. The reading and the dialog come before the transaction opens,
// so it is not held while the user thinks.
QString TGruposAnalisis::SeleccionarYAsignarGruposAnalisis(const QString& NombreTabla, const QString& ClaveTabla,
                                                           const QString& /*Opciones*/)
{
    const QStringList categorias = CategoriasPerfil(QStringLiteral("Proceso"));
    if (categorias.isEmpty())
        return QString();
    // One bound value for each place holder that Marcas writes, in the same order as the
    // categories.
    QVariantList valores;
    for (const QString& c : categorias)
        valores << c;
    const QList<QVariantList> grupos = fModulo.FilasSentencia(
        QStringLiteral("SELECT CategoriaGrupo, Codigo, Descripcion FROM GRANALIS WHERE CategoriaGrupo IN (")
            + Marcas(categorias.size()) + QStringLiteral(") ORDER BY 1, 2, 3"),
        valores);
    // Each current group comes back as "categoria|codigo|descripcion", the same text built below
    // for each option. The match is on the whole line, so a change to the columns or the separator
    // on one side would leave every option unmarked.
    const QStringList actuales =
        GrupoAnalisisDelDato(NombreTabla, QStringLiteral("Todas"), ClaveTabla, QStringLiteral("Verbose"))
            .split(kCRLF, Qt::SkipEmptyParts);
    QStringList opciones;
    for (const QVariantList& g : grupos) {
        const QString categoria = g.value(0).toString();
        const QString codigo = g.value(1).toString();
        const QString descripcion = g.value(2).toString();
        const bool actual = actuales.contains(categoria + u'|' + codigo + u'|' + descripcion);
        // The "*" in front marks a group the record already has. The " - " between the parts is
        // also what the answer is cut by further down, so both places must change together.
        opciones << (actual ? QStringLiteral("*") : QString()) + categoria + QStringLiteral(" - ") + codigo
                        + QStringLiteral(" - ") + descripcion;
    }
    const QString respuesta = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Seleccione los Grupos de Análisis") + kCRLF + QStringLiteral("Formato=0,0,300,0") + kCRLF
            + QStringLiteral("Modo=Multiple") + kCRLF + QStringLiteral("Opciones=AccionCancelarON") + kCRLF,
        opciones.join(kCRLF));
    if (respuesta.startsWith(QLatin1String("Cancelar")))
        return QString();

    // The old assignments and the new ones go together or not at all.
    fw::db::TDbConnection* conexion = ConexionEmpresaActiva();
    // The statements below name their target as "Database"; the commit and the rollback cover them
    // only as long as that is this same connection.
    if (!conexion || !conexion->BeginTransaction())
        return QString();
    QStringList asignados;
    QString fallo = fModulo.EjecutarSentenciaSQLParametros(
        QStringLiteral("DELETE FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ?"), QStringLiteral("Database"),
        QString(), {NombreTabla, ClaveTabla});
    // The result of the previous statement is tested at the top of each turn, so a failed DELETE
    // stops the loop before the first INSERT and a failed INSERT stops it before the next.
    for (const QString& linea : respuesta.split(kCRLF)) {
        if (EsFalloSentenciaSQL(fallo))
            break;
        QString codigo;
        ExtraerToken(1, linea, QStringLiteral(" - "), codigo);
        // A line without a code ends the list, for instance the empty last item that split gives
        // when the answer ends in CR LF.
        if (codigo.isEmpty())
            break;
        fallo = fModulo.EjecutarSentenciaSQLParametros(
            QStringLiteral("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES (?, ?, ?)"),
            QStringLiteral("Database"), QString(), {NombreTabla, ClaveTabla, codigo});
        asignados << codigo;
    }
    // The commit is tried only when no statement failed. A failed commit is rolled back too, and
    // the codes gathered so far are then not answered.
    if (EsFalloSentenciaSQL(fallo) || !conexion->Commit()) {
        conexion->Rollback();
        return QString();
    }
    return asignados.join(u',');
}

// Turns the selected cells into rows and reads two fields from each. Without a GrupoAnalisis
// column nothing can be read and the list is empty; without a CategoriaGA column the groups come
// with an empty category.
QList<QPair<QString, QString>> TGruposAnalisis::GruposSeleccionados(fw::ui::TDBGrid* ElGrid)
{
    QList<QPair<QString, QString>> grupos;
    if (!ElGrid || !ElGrid->model() || !ElGrid->selectionModel())
        return grupos;
    const int columnaGrupo = ColumnaDeCampo(ElGrid, QStringLiteral("GrupoAnalisis"));
    const int columnaCategoria = ColumnaDeCampo(ElGrid, QStringLiteral("CategoriaGA"));
    if (columnaGrupo < 0)
        return grupos;
    // The selection model lists cells, not rows: two selected rows of three columns give six
    // indexes. Each row is kept once, at the place where it is first met.
    QList<int> filas;
    for (const QModelIndex& i : ElGrid->selectionModel()->selectedIndexes())
        if (!filas.contains(i.row()))
            filas << i.row();
    const QAbstractItemModel* modelo = ElGrid->model();
    for (int fila : filas) {
        // The edit role asks the model for the field's value rather than for the text prepared for
        // display. Rows with an empty group are dropped below.
        const QString grupo = modelo->data(modelo->index(fila, columnaGrupo), Qt::EditRole).toString();
        const QString categoria = columnaCategoria < 0
                                      ? QString()
                                      : modelo->data(modelo->index(fila, columnaCategoria), Qt::EditRole).toString();
        if (!grupo.isEmpty())
            grupos.append({grupo, categoria});
    }
    return grupos;
}

// Leaves without asking anything when there is no table or no group selected. After the two
// questions it goes over the keys and, for each chosen group, first settles what the row has in
// that category and then inserts.
void TGruposAnalisis::CopiarGAEnTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid)
{
    const QList<QPair<QString, QString>> grupos = GruposSeleccionados(ElGrid);
    if (!Tabla || grupos.isEmpty())
        return;
    QString sobreescribir;
    if (!ConfirmarGAEnRegistros(
            QStringLiteral("¡Esta opción copia los GA seleccionados en todos los registros activos de la tabla!. Puede "
                           "utilizar previamente la opción Filtrar Registros del Menú Ficha para limitar los "
                           "registros a insertar. ¿Desea continuar?"),
            QStringLiteral("¿Desea sobreescribir los grupos de análisis en aquellos registros que ya existan?"),
            sobreescribir))
        return;
    const QString tabla = QuitarPrefijoEsquema(Tabla->TableName());
    // This has to be read before RecorrerClavesGA starts, because the walk moves the table off the
    // current record.
    const QString actual = fModulo.TextoClaveRegistro(Tabla, QStringLiteral(";"), false);
    // This tail serves both the DELETE and the SELECT, so overwriting and testing look at exactly
    // the same rows. The category is reached through GRANALIS because the condition on GRANTAB has
    // only the group's code to go by.
    const QString condicion = QStringLiteral(" FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND "
                                             "GrupoAnalisis IN (SELECT Codigo FROM GRANALIS WHERE CategoriaGrupo = ?)");
    RecorrerClavesGA(fModulo, Tabla, [&](const QString& clave) {
        if (clave == actual)
            return;
        for (const auto& [grupo, categoria] : grupos) {
            const QVariantList valores{tabla, clave, categoria};
            if (sobreescribir == QLatin1String("SI")) {
                fModulo.EjecutarSentenciaSQLParametros(QStringLiteral("DELETE") + condicion, QStringLiteral("Database"),
                                                       QString(), valores);
            } else {
                // A row that already has a group of the category keeps it;
                // the test is made just before its insert.
                bool correcta = false;
                // A failed read and a row without groups both give no lines; the flag tells them
                // apart. After a failure the group is skipped rather than inserted on a guess.
                const QList<QVariantList> tiene =
                    fModulo.FilasSentencia(QStringLiteral("SELECT GrupoAnalisis") + condicion, valores,
                                           QStringLiteral("Open"), nullptr, &correcta);
                if (!correcta || !tiene.isEmpty())
                    continue;
            }
            fModulo.EjecutarSentenciaSQLParametros(
                QStringLiteral("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES (?, ?, ?)"),
                QStringLiteral("Database"), QString(), {tabla, clave, grupo});
        }
    });
}

// Goes over the same keys as the copy but without skipping the current record. If ZONA's group 10
// is selected and a record holds 10 and 20 of ZONA, answering yes to the second question removes
// both, and answering no removes only 10.
void TGruposAnalisis::EliminarGADeTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid)
{
    const QList<QPair<QString, QString>> grupos = GruposSeleccionados(ElGrid);
    if (!Tabla || grupos.isEmpty())
        return;
    QString todos;
    if (!ConfirmarGAEnRegistros(
            QStringLiteral("¡Esta opción elimina los GA seleccionados en todos los registros activos de la tabla!. "
                           "Puede utilizar previamente la opción Filtrar Registros del Menú Ficha para limitar los "
                           "registros a eliminar. ¿Desea continuar?"),
            QStringLiteral("¿Desea eliminar todos los valores de los grupos seleccionados (Pulse \"No\" si sólo desea "
                           "eliminar los valores seleccionados)?"),
            todos))
        return;
    const QString tabla = QuitarPrefijoEsquema(Tabla->TableName());
    RecorrerClavesGA(fModulo, Tabla, [&](const QString& clave) {
        for (const auto& [grupo, categoria] : grupos) {
            if (todos == QLatin1String("SI"))
                fModulo.EjecutarSentenciaSQLParametros(
                    QStringLiteral("DELETE FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND GrupoAnalisis "
                                   "IN (SELECT Codigo FROM GRANALIS WHERE CategoriaGrupo = ?)"),
                    QStringLiteral("Database"), QString(), {tabla, clave, categoria});
            else
                fModulo.EjecutarSentenciaSQLParametros(
                    QStringLiteral(
                        "DELETE FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND GrupoAnalisis = ?"),
                    QStringLiteral("Database"), QString(), {tabla, clave, grupo});
        }
    });
}

// With DigitosCuentas at 9, "430" has 3 characters and is a group account, while "430000001" has 9
// and is not. The code is measured as it comes, spaces included, and an empty one counts as a
// group whenever the parameter is above zero.
bool TGruposAnalisis::EsGrupo(const QString& CodigoCuenta)
{
    try {
        const QVariant fila = fModulo.MirarRegistroSinTabla(QStringLiteral("PARACONT"), QStringLiteral("1;"),
                                                            QStringLiteral("DigitosCuentas"));
        if (fila.isNull())
            return false;
        bool leido = false;
        // A text that is no number leaves leido false, and the answer is then false instead of a
        // comparison with 0.
        const int digitos = fila.toStringList().value(0).trimmed().toInt(&leido);
        return leido && CodigoCuenta.size() < digitos;
    } catch (const std::exception&) {
        return false;
    }
}
