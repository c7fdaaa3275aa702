// The data side of the listing designer: the ranges and the filter text
// turned into conditions, the listing's statement (query mode), the filter
// of the caller's table (open-table mode), the chosen columns kept in step
// with the grid, the sorted copy, and the run of the listing.
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBGrid.h"
#include "tools/FiltrosGuardados.h"
#include "tools/TfGENECPRO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <exception>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using fw::db::TColumnKind;

namespace geneCproConsultas {

// Turns a caught exception into text for the user's message. The query run and the sorted copy
// both build their "Motivo" from it.
QString MotivoFallo(const std::exception& e)
{
    // The two library error types carry their own text, so they are tried before what(), whose
    // bytes have to be converted from the local 8-bit encoding.
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error.Text;
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    return QString::fromLocal8Bit(e.what());
}

// Looks up the type in the "Campo=ftTipo" lines, ignoring case. An unknown field gives an empty
// string, which LiteralValor then handles as text.
QString TipoDe(const QStringList& ListaTipos, const QString& Campo)
{
    for (const QString& linea : ListaTipos)
        if (linea.section(u'=', 0, 0).compare(Campo, Qt::CaseInsensitive) == 0)
            return linea.section(u'=', 1);
    return QString();
}

// The SQL literal of what the user typed for a field of type Tipo: a date
// read in the regional form and written as the ISO text both engines read,
// a number read regionally and written with a point, any other value as a
// quoted text. False when a date cannot be read.
bool LiteralValor(const QString& Tipo, const QString& Valor, QString& Literal)
{
    if (Tipo == QLatin1String("ftDate") || Tipo == QLatin1String("ftDateTime")) {
        const QDateTime fecha = TextoAFechaHoraDef(Valor);
        // The program's empty date counts as unreadable too, so it never becomes a bound or a
        // filter value.
        if (!fecha.isValid() || fw::EsFechaVacia(fecha))
            return false;
        VariantASQL(QVariant(fecha), QString(), Literal);
        return true;
    }
    // Of the numeric types only ftFloat goes through the number reader. A field of another type,
    // whole numbers included, gets its value as quoted text: 12 is written '12'.
    if (Tipo == QLatin1String("ftFloat")) {
        VariantASQL(QVariant(TextoAFloat(Valor, QString())), QString(), Literal);
        return true;
    }
    Entrecomillar(Valor, Literal);
    return true;
}

// Tells which fields may take part in a sort: lookup, memo and blob fields may not. The ORDER BY
// of query mode and the key of the sorted copy both follow this rule.
bool EsOrdenable(const TField* Campo)
{
    const TColumnKind tipo = Campo->DataType();
    return Campo->FieldKind() != fw::dataset::TFieldKind::Lookup && tipo != TColumnKind::Memo
           && tipo != TColumnKind::Blob;
}

} // namespace geneCproConsultas

// ------------------------------------------------------------ conditions

QString TfGENECPRO::CondicionRangos() const
{
    using namespace geneCproConsultas;
    // Row i of the grid belongs to ListaCampos[i] and ListaClasesCampo[i], so the three must be
    // kept in the same order. Calculated fields are left to CondicionRangosCalculados.
    QString condicion;
    for (int i = 0; i < ListaCampos.size() && i < StringGrid1->rowCount(); ++i) {
        if (ListaClasesCampo.value(i) == QLatin1String("Calculado"))
            continue;
        const QString campo = ListaCampos.at(i);
        const QString tipo = TipoDe(ListaTiposCampo, campo);
        // A cell that has never been filled may have no item at all; it is read as empty, which
        // means no bound on that side.
        const QString desde = StringGrid1->item(i, 1) ? StringGrid1->item(i, 1)->text() : QString();
        const QString hasta = StringGrid1->item(i, 2) ? StringGrid1->item(i, 2)->text() : QString();
        QString literal;
        if (!desde.isEmpty()) {
            // When the from value cannot be read the whole row is left out, its to value included.
            // An unreadable to value leaves the from condition standing.
            if (!LiteralValor(tipo, desde, literal))
                continue;
            condicion += QStringLiteral(" AND (") + campo + QStringLiteral(" >= ") + literal + u')';
        }
        if (!hasta.isEmpty() && LiteralValor(tipo, hasta, literal))
            condicion += QStringLiteral(" AND (") + campo + QStringLiteral(" <= ") + literal + u')';
    }
    // Each piece starts with " AND ", five characters, so mid(5) removes the first one. A numeric
    // Precio from 10 to 20 gives "((Precio >= 10) AND (Precio <= 20))"; the outer brackets let
    // callers join it to another condition.
    return condicion.isEmpty() ? QString() : u'(' + condicion.mid(5) + u')';
}

// The counterpart of CondicionRangos for the calculated fields alone. AplicarFiltrosTabla hands it
// to the table apart from the ordinary filter, and it is written without brackets: "Total >= 10
// AND Total <= 20".
QString TfGENECPRO::CondicionRangosCalculados() const
{
    using namespace geneCproConsultas;
    QString condicion;
    for (int i = 0; i < ListaCampos.size() && i < StringGrid1->rowCount(); ++i) {
        if (ListaClasesCampo.value(i) != QLatin1String("Calculado"))
            continue;
        const QString campo = ListaCampos.at(i);
        const QString tipo = TipoDe(ListaTiposCampo, campo);
        const QString desde = StringGrid1->item(i, 1) ? StringGrid1->item(i, 1)->text() : QString();
        const QString hasta = StringGrid1->item(i, 2) ? StringGrid1->item(i, 2)->text() : QString();
        QString literal;
        if (!desde.isEmpty()) {
            if (!LiteralValor(tipo, desde, literal))
                continue;
            condicion += QStringLiteral(" AND ") + campo + QStringLiteral(" >= ") + literal;
        }
        if (!hasta.isEmpty() && LiteralValor(tipo, hasta, literal))
            condicion += QStringLiteral(" AND ") + campo + QStringLiteral(" <= ") + literal;
    }
    // With no ranges the string is empty and mid(5) of it is empty as well, so no test is needed
    // here.
    return condicion.mid(5);
}

// Gives the ranges as the user typed them, not as SQL literals, and includes the calculated
// fields. A row with only a from value of 10 becomes "Codigo|10|"; a row with both cells empty is
// left out.
QString TfGENECPRO::RangosListado() const
{
    QStringList lineas;
    for (int i = 0; i < ListaCampos.size() && i < StringGrid1->rowCount(); ++i) {
        const QString desde = StringGrid1->item(i, 1) ? StringGrid1->item(i, 1)->text() : QString();
        const QString hasta = StringGrid1->item(i, 2) ? StringGrid1->item(i, 2)->text() : QString();
        if (!desde.isEmpty() || !hasta.isEmpty())
            lineas << ListaCampos.at(i) + u'|' + desde + u'|' + hasta;
    }
    return lineas.join(QStringLiteral("\r\n"));
}

// Val is both input and output: the caller shows the adjusted value in the edit again. Op goes
// into the line as given, while the value goes in as a literal.
QString TfGENECPRO::LineaFiltro(const QString& Campo, const QString& Op, QString& Val) const
{
    using namespace geneCproConsultas;
    const QString tipo = TipoDe(ListaTiposCampo, Campo);
    // A lone point is taken as the decimal sign and changed to the comma the regional reading
    // expects: 12.5 becomes 12,5 and ends as 12.5 in the literal. A text that already has a comma,
    // such as 1.234,5, is left alone.
    if (tipo == QLatin1String("ftFloat") && Val.contains(u'.') && !Val.contains(u','))
        Val.replace(Val.indexOf(u'.'), 1, u',');
    QString literal;
    if (!LiteralValor(tipo, Val, literal))
        return QString();
    return u'(' + Campo + u' ' + Op + u' ' + literal + u')';
}

void TfGENECPRO::pbAgregarClick(QObject*)
{
    QString valor = Valor->text();
    if (valor.isEmpty())
        return;
    const QString linea = LineaFiltro(ListaCamposFiltros->currentText(), Operador->currentText(), valor);
    // The value goes back to the edit before the result is tested, so the user sees the form that
    // was used even when no line is added.
    Valor->setText(valor);
    if (linea.isEmpty())
        return;
    // The memo as a whole has to read as one condition, so the line that was last receives " AND"
    // before the new one follows. Adding (B = 2) after (A = 1) gives "(A = 1) AND" and "(B = 2)".
    QStringList lineas = LineasTexto(MemoFiltros->toPlainText());
    if (!lineas.isEmpty())
        lineas.last() += QStringLiteral(" AND");
    lineas << linea;
    MemoFiltros->setPlainText(lineas.join(u'\n'));
}

// The fields a filter text may name. Calculated fields are left out because the text ends in a
// WHERE or in the table's ordinary filter, and their values are not columns there.
QStringList TfGENECPRO::CamposVisiblesFiltro() const
{
    QStringList campos;
    for (int i = 0; i < ListaCampos.size(); ++i)
        if (ListaClasesCampo.value(i) != QLatin1String("Calculado"))
            campos << ListaCampos.at(i);
    return campos;
}

// The filter text reaches the statement only as one condition on the
// table's visible fields; anything else is refused with the reason.
bool TfGENECPRO::FiltroAceptable(const QString& Texto)
{
    QString motivo;
    // Both source modes pass through this check before the text is joined to anything, and the
    // user is told the reason here, so callers just stop on false.
    if (TFiltrosGuardados::CondicionValida(Texto, CamposVisiblesFiltro(), motivo))
        return true;
    MensajeAviso(TFiltrosGuardados::AvisoFiltroNoValido(motivo));
    return false;
}

// ------------------------------------------------------------ query mode

QString TfGENECPRO::SentenciaListado()
{
    using namespace geneCproConsultas;
    // The memo holds one condition over several lines; the line breaks become blanks in a local
    // copy and the memo itself stays as typed.
    QString filtro = MemoFiltros->toPlainText();
    filtro.replace(u'\n', u' ');
    filtro = filtro.trimmed();
    if (!FiltroAceptable(filtro))
        return QString();

    const QStringList elegidos = CamposSeleccionados();
    QStringList orden;
    // The limit counts the columns looked at, not those accepted: a memo among the first ten
    // chosen uses up a place and the eleventh column is not brought in.
    for (int i = 0; i < elegidos.size() && i < 10; ++i) {
        const QString& campo = elegidos.at(i);
        // The GA_ columns are made by the statement below and are not fields of LaTabla, so
        // FindField would not find them; they are accepted by their prefix.
        if (campo.startsWith(QLatin1String("GA_"), Qt::CaseInsensitive)) {
            orden << campo;
            continue;
        }
        const TField* f = LaTabla->FindField(campo);
        if (f && EsOrdenable(f))
            orden << campo;
    }
    // The inner SELECT adds one subselect column per analysis category, named without blanks:
    // "Zona Norte" becomes GA_ZonaNorte. Wrapping it as the derived table Tabla lets the outer
    // column list, WHERE and ORDER BY use those names like real columns.
    const QString tabla = LaTabla->TableName();
    QStringList interior{QStringLiteral("SELECT *")};
    for (const QString& categoria : ListaCamposGA) {
        QString cat;
        QString nombreTabla;
        Entrecomillar(categoria, cat);
        Entrecomillar(NombreTablaGA, nombreTabla);
        // One group per record and category: the first by code, the key
        // compared as the text GRANTAB keeps.
        interior << QStringLiteral(", (SELECT GT.GrupoAnalisis FROM GRANTAB GT INNER JOIN GRANALIS GR ON GR.Codigo = "
                                   "GT.GrupoAnalisis AND GR.CategoriaGrupo = ")
                        + cat + QStringLiteral(" WHERE GT.NombreTabla = ") + nombreTabla
                        + QStringLiteral(" AND GT.ClaveTabla = CAST(") + tabla
                        + QStringLiteral(".Codigo AS VARCHAR(40)) ORDER BY GT.GrupoAnalisis LIMIT 1) AS GA_")
                        + QString(categoria).remove(u' ');
    }
    interior << QStringLiteral("FROM ") + tabla;

    // With no columns chosen the listing takes them all.
    QString sentencia = QStringLiteral("SELECT ") + (elegidos.isEmpty() ? QStringLiteral("*") : elegidos.join(u','))
                        + QStringLiteral(" FROM (") + interior.join(u'\n') + QStringLiteral("\n) Tabla");
    const QString rangos = CondicionRangos();
    // The filter is bracketed so that an OR inside it cannot reach past the ranges: "(A = 1 OR B =
    // 2) AND ((C >= 3))".
    QString condicion;
    if (!filtro.isEmpty())
        condicion = u'(' + filtro + u')';
    if (!rangos.isEmpty())
        condicion = condicion.isEmpty() ? rangos : condicion + QStringLiteral(" AND ") + rangos;
    if (!condicion.isEmpty())
        sentencia += QStringLiteral("\nWHERE ") + condicion;
    if (cbClasificado->isChecked() && !orden.isEmpty())
        sentencia += QStringLiteral("\nORDER BY ") + orden.join(u',');
    return sentencia;
}

// Runs the statement and rebuilds the grid from the result. On false the user has already been
// told why, either by the filter check or by the message below, so callers only have to stop.
bool TfGENECPRO::EjecutarConsultaListado()
{
    const fw::ui::TCursorEspera cursor;
    // The query is closed before its connection and text change, so a refused filter leaves no
    // rows of the earlier listing open.
    Query1->Close();
    Query1->SetDatabaseName(QStringLiteral("ZRBPDX"));
    if (TContextoDatos* contexto = ContextoDatos())
        Query1->SetConnection(contexto->Database());
    Query1->SQL.clear();
    Query1->Params.clear();
    const QString sentencia = SentenciaListado();
    if (sentencia.isEmpty())
        return false;
    Query1->SetSQLText(sentencia);
    try {
        Query1->Open();
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("Imposible ejecutar la sentencia SQL. Motivo: ")
                     + geneCproConsultas::MotivoFallo(e));
        return false;
    }
    // Done after Open because the columns are matched by name with the fields of the opened data.
    SincronizarListaRejilla(TSentidoSincronizacion::ListaARejilla);
    return true;
}

// ------------------------------------------------------------ open-table mode

bool TfGENECPRO::AplicarFiltrosTabla()
{
    QString memo = MemoFiltros->toPlainText();
    // Blank lines are removed and the tidied text goes back to the memo, so what the user sees is
    // what is applied.
    ReemplazarRepetido(QStringLiteral("\n\n"), QStringLiteral("\n"), memo, memo);
    memo = memo.trimmed();
    if (memo.endsWith(u'\n'))
        memo.chop(1);
    MemoFiltros->setPlainText(memo);
    QString filtro = memo;
    filtro.replace(u'\n', u' ');
    if (!FiltroAceptable(filtro))
        return false;

    // Ranges and filter text are joined as in SentenciaListado, with the filter in its own
    // brackets so that an OR stays inside it.
    const QString rangos = CondicionRangos();
    QString condicion;
    if (!filtro.isEmpty())
        condicion = u'(' + filtro + u')';
    if (!rangos.isEmpty())
        condicion = condicion.isEmpty() ? rangos : condicion + QStringLiteral(" AND ") + rangos;
    try {
        // Filtering is off while the calculated and the ordinary part are replaced, and goes on
        // again once both are in place, so the table never filters by one new part and one old.
        TablaOrigen->SetFiltered(false);
        TablaOrigen->SetFiltroCalculado(CondicionRangosCalculados());
        TablaOrigen->SetFilter(condicion);
        TablaOrigen->SetFiltered(true);
    } catch (const std::exception&) {
        // The table keeps what it could take.
    }
    SincronizarListaRejilla(TSentidoSincronizacion::ListaARejilla);
    return true;
}

// Keeps the chosen list and the grid columns equal in either direction. The caller picks the side
// that was changed last, since the other side is overwritten.
void TfGENECPRO::SincronizarListaRejilla(TSentidoSincronizacion Sentido)
{
    if (Sentido == TSentidoSincronizacion::RejillaALista) {
        // Works on a copy of the columns put in the order the user left them by Index; the stable
        // sort keeps equal ones in their present order.
        QList<fw::ui::TColumn> columnas = DBGrid1->Columns();
        std::stable_sort(columnas.begin(), columnas.end(),
                         [](const fw::ui::TColumn& a, const fw::ui::TColumn& b) { return a.Index < b.Index; });
        QStringList elegidos;
        // In open-table mode the grid also holds hidden columns for the fields not chosen, so only
        // visible ones count. In query mode hidden columns with a valid Index are kept as well.
        for (const fw::ui::TColumn& c : columnas)
            if (c.Index >= 0 && (c.Visible || !ModoTablaAbierta()))
                elegidos << c.FieldName;
        // A grid that yields no columns does not wipe out the user's choice.
        if (!elegidos.isEmpty())
            SetCamposSeleccionados(elegidos);
        return;
    }
    TDataSet* datos = DataSource1->DataSet();
    if (!datos)
        return;
    // The widths are saved before the columns are rebuilt, under upper-case names, so that widths
    // set by the user survive; a column not seen before gets -1.
    QHash<QString, int> anchos;
    for (const fw::ui::TColumn& c : DBGrid1->Columns())
        anchos.insert(c.FieldName.toUpper(), c.Width);
    const QStringList elegidos = CamposSeleccionados();
    QList<fw::ui::TColumn> columnas;
    int indice = 0;
    for (const QString& campo : elegidos) {
        const TField* f = datos->FindField(campo);
        // A chosen name missing from the data is skipped without using up a position: A, X, B
        // without X gives A index 0 and B index 1.
        if (!f)
            continue;
        fw::ui::TColumn c;
        c.FieldName = f->FieldName();
        QString titulo;
        AbreviarNombre(f->FieldName(), 1, titulo);
        c.Title = titulo;
        c.Width = anchos.value(c.FieldName.toUpper(), -1);
        c.Index = indice++;
        c.ReadOnly = true;
        columnas << c;
    }
    // The remaining fields follow as hidden columns, which RejillaALista leaves out in open-table
    // mode.
    for (const TField* f : datos->Fields()) {
        if (elegidos.contains(f->FieldName(), Qt::CaseInsensitive))
            continue;
        fw::ui::TColumn c;
        c.FieldName = f->FieldName();
        c.Visible = false;
        c.ReadOnly = true;
        columnas << c;
    }
    DBGrid1->SetColumns(columnas);
}

bool TfGENECPRO::ClasificarRegistros()
{
    using namespace geneCproConsultas;
    // The previous copy has to go first, because the same Temporal object receives the new one.
    EliminarTemporal();
    TDataSet* datos = TablaOrigen;
    // The copy's definition is built as text lines: "/C/number/name/type/size/" for a column and a
    // closing "/I/" line for the key. The variable n numbers the columns without gaps.
    QStringList lineas{QStringLiteral("Tabla Temporal")};
    QStringList orden;
    int n = 0;
    QList<const TField*> otros;
    // The chosen columns lead, in their order, as the grid shows them.
    QList<const TField*> campos;
    for (const QString& elegido : CamposSeleccionados())
        if (const TField* f = datos->FindField(elegido))
            campos << f;
    for (const TField* f : datos->Fields())
        if (!campos.contains(f))
            campos << f;
    for (const TField* f : campos) {
        // Calculated and lookup fields get no column in the copy.
        if (f->FieldKind() != fw::dataset::TFieldKind::Data)
            continue;
        // Memo and blob fields cannot be sorted on, so they are set aside and defined after the
        // running number.
        if (!EsOrdenable(f)) {
            otros << f;
            continue;
        }
        QString tipo;
        NombreTipoCampo(f->DataType(), tipo);
        // A text field that reports no size is given 255 characters.
        const int tamano = f->DataType() == TColumnKind::Text && f->Size() <= 0 ? 255 : f->Size();
        lineas << QStringLiteral("/C/") + QString::number(++n) + u'/' + f->FieldName() + u'/' + tipo + u'/'
                      + QString::number(tamano) + u'/';
        // The first ten sortable fields make the order. With three columns chosen, those three
        // lead and up to seven further fields of the table settle the ties.
        if (orden.size() < 10)
            orden << f->FieldName();
        // The running number comes straight after the tenth sort field, as column 11; the sortable
        // fields beyond it continue from 12.
        if (orden.size() == 10 && n == 10)
            lineas << QStringLiteral("/C/") + QString::number(++n) + QStringLiteral("/ContadorAutoLP/ftInteger/0/*/");
    }
    // With fewer than ten sortable fields the loop above has not added the running number, so it
    // is added here: four fields make it column 5.
    if (n < 11 || !lineas.join(u'\n').contains(QLatin1String("ContadorAutoLP")))
        lineas << QStringLiteral("/C/") + QString::number(++n) + QStringLiteral("/ContadorAutoLP/ftInteger/0/*/");
    for (const TField* f : otros) {
        QString tipo;
        NombreTipoCampo(f->DataType(), tipo);
        lineas << QStringLiteral("/C/") + QString::number(++n) + u'/' + f->FieldName() + u'/' + tipo + u'/'
                      + QString::number(f->Size()) + u'/';
    }
    // The running number alone keys the copy: the sort fields may hold
    // empty values, which a key column refuses. The copy is read in the
    // order of the sort fields, then the running number.
    lineas << QStringLiteral("/I/1/<Primary>/ContadorAutoLP");
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto || !contexto->CreacionTablaOK(Temporal, lineas.join(QStringLiteral("\r\n"))))
        return false;
    Temporal->Close();
    // The running number closes the order, so rows equal in all the sort fields keep the order in
    // which they were read.
    Temporal->SetIndexFieldNames((orden + QStringList{QStringLiteral("ContadorAutoLP")}).join(u';'));
    Temporal->Open();

    MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Clasificación de Registros"),
                           QStringLiteral("Clasificando..."), QString());
    QString fallo;
    int contador = 1;
    // One transaction for the whole copy: one commit, not one per row.
    TZRBDatabase* base = Temporal->Connection();
    // A transaction is opened and ended here only when none is active; one that is already open is
    // left to whoever started it.
    const bool propia = base && !base->InTransaction();
    if (propia)
        base->StartTransaction();
    try {
        // Reads the table under the filter just applied, so only the rows of the listing are
        // copied. The first failure ends the loop, since a partial copy is of no use.
        for (datos->First(); !datos->Eof() && fallo.isEmpty(); datos->Next()) {
            Temporal->Append();
            try {
                if (ModuloDatos)
                    ModuloDatos->CopiaCamposCoincidentes(datos, Temporal, QString(), QString());
                // Set after the fields are copied, and raised only after a successful Post, so the
                // numbers run 1, 2, 3 without gaps.
                Temporal->FieldByName(QStringLiteral("ContadorAutoLP"))->SetAsInteger(contador);
                Temporal->Post();
                ++contador;
            } catch (const std::exception& e) {
                fallo = MotivoFallo(e);
                // Leaves the unfinished row, so that Temporal is no longer inserting when it is
                // closed and dropped.
                Temporal->Cancel();
            }
        }
    } catch (const std::exception& e) {
        // Catches what the row's own handler does not: errors while moving through the source or
        // starting a new row.
        fallo = MotivoFallo(e);
    }
    if (propia) {
        try {
            if (fallo.isEmpty())
                base->Commit();
            else
                base->Rollback();
        } catch (const std::exception& e) {
            // A failed commit counts as a failed copy. When a rollback fails too, the first reason
            // is kept, as it tells the user what went wrong.
            if (fallo.isEmpty())
                fallo = MotivoFallo(e);
        }
    }
    // Placed after the handlers so that the progress message is also taken down when the copy
    // fails.
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    if (!fallo.isEmpty()) {
        MensajeAviso(QStringLiteral("Imposible grabar el registro. Motivo: ") + fallo);
        EliminarTemporal();
        return false;
    }
    // The copy's fields are new, so the display widths are carried over from the source fields of
    // the same name.
    for (TField* f : Temporal->Fields())
        if (const TField* o = datos->FindField(f->FieldName()))
            f->DisplayWidth = o->DisplayWidth;
    Temporal->First();
    return true;
}

void TfGENECPRO::EliminarTemporal()
{
    // An open Temporal is the sign that there is a copy to drop, so the call may be repeated
    // without harm.
    if (!Temporal->Active())
        return;
    try {
        Temporal->Close();
        Temporal->DeleteTable();
    } catch (const std::exception&) {
        // A copy that cannot be dropped goes with the run's temporary names.
    }
}

// ------------------------------------------------------------ pages and the run

void TfGENECPRO::ActivarPagina(QWidget* Pagina)
{
    // Qt signals a page change only when the page differs, so asking for the current page again
    // sends no signal.
    PageControl1->setCurrentWidget(Pagina);
}

// Works in two steps: the page being left passes on its changes, then the page being entered uses
// them. The opposite order would load the grid from an outdated list.
void TfGENECPRO::CambioPagina(int Indice)
{
    // The new index is all that arrives here, so the page being left is remembered in
    // fPaginaAnterior.
    QWidget* anterior = PageControl1->widget(fPaginaAnterior);
    QWidget* actual = PageControl1->widget(Indice);
    fPaginaAnterior = Indice;
    // In query mode this is not needed: entering the adjust page runs the query, which rebuilds
    // the grid.
    if (anterior == TabSeleccion && ModoTablaAbierta())
        SincronizarListaRejilla(TSentidoSincronizacion::ListaARejilla);
    if (anterior == TabAjustar)
        SincronizarListaRejilla(TSentidoSincronizacion::RejillaALista);
    if (actual == TabAjustar) {
        const bool bien = ModoTablaAbierta() ? AplicarFiltrosTabla() : EjecutarConsultaListado();
        if (!bien) {
            // Going back with signals on would enter this method again with the adjust page as the
            // one left, and its old columns would overwrite the chosen list. With them blocked,
            // fPaginaAnterior has to be set by hand.
            const QSignalBlocker bloqueo(PageControl1);
            PageControl1->setCurrentWidget(TabSeleccion);
            fPaginaAnterior = PageControl1->currentIndex();
        }
    }
    TfGENEINIC::OcultarCamposNoVisiblesUsuario(this);
}

void TfGENECPRO::MarcarCamposOcultos(TDataSet* DataSet)
{
    const QStringList elegidos = CamposSeleccionados();
    for (TField* f : DataSet->Fields()) {
        f->Tag = 0;
        qsizetype posicion = -1;
        for (qsizetype i = 0; i < elegidos.size() && posicion < 0; ++i)
            if (elegidos.at(i).compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                posicion = i;
        // The tag is the field's place among the chosen columns, counted from 1, and 999 for a
        // field not chosen. With Nombre and Codigo chosen they get 1 and 2.
        f->Tag = posicion < 0 ? 999 : static_cast<int>(posicion) + 1;
    }
}

void TfGENECPRO::pbConformeClick(QObject*)
{
    // On the adjust page the query was already run on entering it; from another page it is run
    // now, so the listing follows the present choices.
    if (!ModoTablaAbierta() && PageControl1->currentWidget() != TabAjustar && !EjecutarConsultaListado())
        return;
    TDataSet* datos = ModoTablaAbierta() ? static_cast<TDataSet*>(TablaOrigen) : Query1;
    if (ModoTablaAbierta()) {
        // The user's column changes must reach the list first, because AplicarFiltrosTabla
        // rebuilds the grid from that list and would discard them.
        if (PageControl1->currentWidget() == TabAjustar)
            SincronizarListaRejilla(TSentidoSincronizacion::RejillaALista);
        if (!AplicarFiltrosTabla())
            return;
        // Only open-table mode needs the copy; in query mode the same check box adds the ORDER BY.
        if (cbClasificado->isChecked()) {
            // Keeps the controls from following the table row by row during the copy. They are
            // enabled again before the result is tested, so a failed copy does not leave them off.
            TablaOrigen->DisableControls();
            const bool copiada = ClasificarRegistros();
            TablaOrigen->EnableControls();
            if (!copiada)
                return;
            datos = Temporal;
            DataSource1->SetDataSet(Temporal);
        }
    }
    // Done once the data to list is settled, as the marks sit on the fields of that one dataset
    // and the sorted copy has fields of its own.
    MarcarCamposOcultos(datos);

    if (pbExcel_Exportar->isChecked()) {
        if (ModuloDatos)
            ModuloDatos->ExportarRegistrosAExcel(datos, nullptr, QStringLiteral("LISTPRG.XLS"), QString());
    } else {
        TDefinicionListado definicion;
        // The definition only points to the dataset. When it is the sorted copy, it lasts until
        // the next sort or EliminarTemporal drops it.
        definicion.DataSet = datos;
        definicion.Titulo = Titulo->text();
        definicion.EsFormatoFicha = FormatoFicha->isChecked();
        definicion.NumeroColumnasFicha = NumeroColumnasFicha->value();
        definicion.NumeroLineasMemoFicha = NumeroLineasMemoFicha->value();
        definicion.SepararPorPaginas = SepararPorPaginas->isChecked();
        // The check box has the opposite sense: ticking it turns word wrap off.
        definicion.TieneWordWrap = !LimitarPalabras->isChecked();
        definicion.Apaisado = cbApaisado->isChecked();
        definicion.TamanioPagina = cbTamanio->currentText().isEmpty() ? QStringLiteral("A4") : cbTamanio->currentText();
        definicion.LBFont = DBGrid1->font();
        definicion.VisualizacionPrevia = VisualizacionPrevia->isChecked();
        definicion.Rangos = RangosListado();
        definicion.Filtros = MemoFiltros->toPlainText();
        if (const TEjecutorListado& ejecutor = EjecutorListado())
            ejecutor(definicion);
    }

    if (ModoTablaAbierta()) {
        // Puts the caller's table back behind the grid after a sorted copy was listed, then
        // rebuilds the columns from its fields, which include those the copy lacks.
        DataSource1->SetDataSet(TablaOrigen);
        SincronizarListaRejilla(TSentidoSincronizacion::ListaARejilla);
    }
}
