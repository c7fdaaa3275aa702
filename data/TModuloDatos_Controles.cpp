// Small services for the data-aware controls of the module forms: listed
// values checked, combo lists filled from a table column, the field behind
// a control put back to its initial value, time-of-day fields told apart.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSqlQuery>
#include <QStringList>
#include <exception>

using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::db::TColumnKind;

namespace moduloDatosControles {

// The check concerns just the field under the grid's current column; a call for a different field
// is accepted without looking at its value. The column is found by field name in any letter case,
// but the value must match a PickList entry exactly, capitals included. When several columns show
// the same field, one list holding the value is enough. A column whose list is empty holds no
// value, so it accepts none.
bool ValidarEnRejilla(const fw::ui::TDBGrid& Rejilla, TField* Campo)
{
    const TField* seleccionado = Rejilla.CampoDeColumna(Rejilla.currentIndex().column());
    if (seleccionado != Campo)
        return true;
    const QString texto = Campo->AsString();
    const QList<fw::ui::TColumn> columnas = Rejilla.Columns();
    QString titulo;
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).FieldName.compare(Campo->FieldName(), Qt::CaseInsensitive) != 0)
            continue;
        if (columnas.at(i).PickList.contains(texto, Qt::CaseSensitive))
            return true;
        // The search goes on after a column that lacks the value, because a later column of the
        // same field may list it. If none does, the message carries the title of the last one, or
        // the field's DisplayLabel when that column has no title.
        titulo = columnas.at(i).Title.isEmpty() ? Campo->DisplayLabel : columnas.at(i).Title;
    }
    MensajeAviso(QStringLiteral("¡ El valor \"") + texto + QStringLiteral("\" de la columna \"") + titulo
                 + QStringLiteral("\" no es correcto !"));
    return false;
}

// Compares the field's text with each item exactly, so "si" is refused when the list holds "SI".
// An empty field passes only if the list has an empty item.
bool ValidarEnCombo(const QComboBox& Combo, TField* Campo)
{
    const QString texto = Campo->AsString();
    for (int i = 0; i < Combo.count(); ++i)
        if (Combo.itemText(i) == texto)
            return true;
    QString palabras;
    SepararPalabras(Campo->FieldName(), palabras);
    MensajeAviso(QStringLiteral("¡El valor \"") + texto + QStringLiteral("\" del campo \"") + palabras
                 + QStringLiteral("\" no es correcto!"));
    return false;
}

// A column's value as the combo list shows it: a time of day in the
// application's time format, anything else as a field shows it.
QString TextoElemento(const QVariant& Valor, TColumnKind Clase, bool EsHora)
{
    if (EsHora) {
        // A date-and-time value contributes its time part, so 5 March at 08:30 is listed as 08:30.
        // Whatever gives no valid date and time is read as a plain time.
        const QTime hora =
            Valor.canConvert<QDateTime>() && Valor.toDateTime().isValid() ? Valor.toDateTime().time() : Valor.toTime();
        // A null or unreadable value gives an empty text instead of a made-up midnight.
        return hora.isValid() ? TField::TextoDeValor(hora, TColumnKind::Time) : QString();
    }
    return TField::TextoDeValor(Valor, Clase);
}

} // namespace moduloDatosControles

// True means the value may stay. That is also the answer when there is no sender or field, when
// the sender is neither a TDBGrid nor a TDBComboBox, and when the check itself throws, after the
// exception has been shown. False comes only from the two helpers, which have already warned the
// user by then.
bool TModuloDatos::ValidacionPickList(QObject* Sender, TField* Campo)
{
    if (!Sender || !Campo)
        return true;
    try {
        if (auto* rejilla = qobject_cast<fw::ui::TDBGrid*>(Sender))
            return moduloDatosControles::ValidarEnRejilla(*rejilla, Campo);
        if (auto* combo = qobject_cast<fw::ui::TDBComboBox*>(Sender))
            return moduloDatosControles::ValidarEnCombo(*combo, Campo);
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
    return true;
}

// Returns one text in which each item, the last included, is followed by the separator: rows A and
// B with ValoresFijos "C;D" give "A\nB\nC\nD\n". Campos may name several columns separated by
// semicolons. All of them take part in the DISTINCT and the ORDER BY, but just the first is
// listed, so its values can repeat. FiltroWhere is a condition without the word WHERE.
QString TModuloDatos::ListaParaComboBox(const QString& NombreTabla, const QString& Campos, const QString& ValoresFijos,
                                        const QString& FiltroWhere, const QString& Opciones)
{
    fw::ui::TCursorEspera espera;
    // With options and no "Separador" line the items are joined as they
    // are: the caller asked for its own separator and gave none.
    QString separador = QStringLiteral("\n");
    if (!Opciones.isEmpty())
        ValorParametro(QStringLiteral("Separador"), Opciones, separador);

    QString lista;
    QStringList campos;
    for (const QString& c : Campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        campos << c.trimmed();
    // Table and column names cannot be bound as parameters and are joined into the statement, so
    // each must pass its name check first. A Campos with no names in it counts as invalid too.
    bool nombresValidos = fw::moduloDatos::EsNombreTablaValido(NombreTabla) && !campos.isEmpty();
    for (const QString& c : campos)
        nombresValidos = nombresValidos && fw::moduloDatos::EsNombreCampoValido(c);

    // Without an active company connection, or with a refused name, no query is run and the list
    // is made of the fixed values alone.
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!nombresValidos) {
        fw::moduloDatos::InformarFallaEjecucion(QStringLiteral("Nombre de tabla o campo no válido"),
                                                NombreTabla + QLatin1Char(' ') + Campos, false);
    } else if (c) {
        const QString listaCampos = campos.join(QStringLiteral(", "));
        QString sql = QStringLiteral("SELECT DISTINCT ") + listaCampos + QStringLiteral(" FROM ") + NombreTabla;
        if (!FiltroWhere.isEmpty())
            sql += QStringLiteral("\n  WHERE ") + FiltroWhere;
        sql += QStringLiteral("\n  ORDER BY ") + listaCampos;
        try {
            // The table is what follows the last dot and the logical database what precedes the
            // first: "A.dbo.B" gives A and B. A bare name has punto = -1, so mid(0) keeps it whole
            // and the connection's own database is used.
            const int punto = NombreTabla.lastIndexOf(QLatin1Char('.'));
            const QString logica =
                punto > 0 ? NombreTabla.left(NombreTabla.indexOf(QLatin1Char('.'))) : c->LogicalDatabase();
            const QString tabla = NombreTabla.mid(punto + 1);
            // The kind of the first column decides how its values are converted and shown. Text
            // stands if the catalog does not list that column.
            TColumnKind clase = TColumnKind::Text;
            for (const fw::db::TColumnInfo& col : c->Dialect().Columns(*c, logica, tabla))
                if (col.Name.compare(campos.first(), Qt::CaseInsensitive) == 0)
                    clase = col.Kind;
            // A date-and-time column is listed as a time of day if its name contains HORA in any
            // letter case; EsCampoHora, by contrast, requires "Hora" as written.
            const bool esHora = (clase == TColumnKind::DateTime || clase == TColumnKind::Time)
                                && campos.first().contains(QLatin1String("HORA"), Qt::CaseInsensitive);
            auto q = c->Select(sql);
            if (!q)
                fw::moduloDatos::InformarFallaEjecucion(c->LastError().Text, sql, false);
            while (q && q->next())
                lista += moduloDatosControles::TextoElemento(c->Dialect().FromDb(q->value(0), clase), clase, esHora)
                         + separador;
        } catch (const std::exception& e) {
            // Items read before the exception stay in the list, and the fixed values are still
            // added after them.
            fw::moduloDatos::InformarFallaEjecucion(fw::moduloDatos::MotivoExcepcion(e), sql, false);
        }
    }

    // The first empty piece ends the loop: "A;;B" adds A alone, and an empty ValoresFijos splits
    // into one empty piece and adds nothing.
    for (const QString& fijo : ValoresFijos.split(QLatin1Char(';'))) {
        if (fijo.isEmpty())
            break;
        if (!lista.contains(fijo + separador))
            lista += fijo + separador;
    }
    return lista;
}

// The control's type decides the way back to the initial value. Bound controls are tried before
// the plain QLineEdit, so an editor that is both is reset through its field and not merely cleared
// on screen. A control of another type leaves campo null, which InicializaValorCampo ignores.
void TModuloDatos::InicializaCampoControl(QObject* Ctrl)
{
    if (!Ctrl)
        return;
    try {
        TField* campo = nullptr;
        if (auto* e = qobject_cast<fw::ui::TDBEdit*>(Ctrl))
            campo = e->Field();
        else if (auto* k = qobject_cast<fw::ui::TDBCheckBox*>(Ctrl))
            campo = k->Field();
        else if (auto* b = qobject_cast<fw::ui::TDBComboBox*>(Ctrl))
            campo = b->Field();
        else if (qobject_cast<fw::ui::TDBLookupComboBox*>(Ctrl)) {
            InicializaDBLookUpComboBox(Ctrl);
            return;
        } else if (auto* rejilla = qobject_cast<fw::ui::TDBGrid*>(Ctrl)) {
            // In a grid just a lookup field in the current column is reset. Its key fields go
            // first, because they hold the link the lookup value is drawn from, and then the
            // lookup field itself. Other columns are left untouched.
            TField* seleccionado = rejilla->CampoDeColumna(rejilla->currentIndex().column());
            if (seleccionado && seleccionado->FieldKind() == fw::dataset::TFieldKind::Lookup) {
                for (const QString& clave : seleccionado->KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                    InicializaValorCampo(seleccionado->DataSet()->FindField(clave.trimmed()));
                InicializaValorCampo(seleccionado);
            }
            return;
        } else if (auto* edit = qobject_cast<QLineEdit*>(Ctrl)) {
            edit->clear();
            return;
        } else if (auto* imagen = qobject_cast<QLabel*>(Ctrl)) {
            // QLabel::setPixmap drops whatever the label showed, so a label without a picture is
            // skipped and keeps its text.
            if (!imagen->pixmap().isNull())
                imagen->setPixmap(QPixmap());
            return;
        }
        InicializaValorCampo(campo);
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void TModuloDatos::InicializaDBLookUpComboBox(QObject* Combo)
{
    auto* combo = qobject_cast<fw::ui::TDBLookupComboBox*>(Combo);
    if (!combo)
        return;
    try {
        TField* campo = combo->Field();
        if (!campo)
            return;
        fw::dataset::TDataSet* ds = campo->DataSet();
        // A dataset that is merely browsing must enter edit state before a field is written; one
        // already being edited or inserted into stays as it is. The change is not posted here.
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
        if (campo->DataType() == TColumnKind::Integer || campo->DataType() == TColumnKind::SmallInt)
            campo->SetValue(0);
        else
            campo->SetValue(QString());
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

// Puts the row in edit state if needed and writes the initial value for the field's kind, leaving
// the post to the caller. Entering edit state has its own try block, so that a refusal stops the
// method before anything is written.
void TModuloDatos::InicializaValorCampo(TField* Campo)
{
    if (!Campo || !Campo->DataSet())
        return;
    fw::dataset::TDataSet* ds = Campo->DataSet();
    try {
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
    } catch (const std::exception& e) {
        // A row that cannot be edited now (a before-edit check refused it)
        // keeps its values; the reason is shown unless it was a silent stop.
        fw::ui::MostrarExcepcion(e);
        return;
    }
    try {
        switch (Campo->DataType()) {
        case TColumnKind::SmallInt:
        case TColumnKind::Integer:
        case TColumnKind::BigInt:
        case TColumnKind::Decimal:
        case TColumnKind::Float:
            Campo->SetValue(0);
            break;
        case TColumnKind::DateTime:
            // Midnight of 30 December 1899 is day zero of OLE automation dates, used here as the
            // date that stands for none.
            Campo->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
            break;
        case TColumnKind::Time:
            Campo->SetValue(QTime(0, 0));
            break;
        case TColumnKind::Text:
        case TColumnKind::Memo:
            Campo->SetValue(QString(QLatin1String("")));
            break;
        case TColumnKind::Blob:
            Campo->Clear();
            break;
        // A field of a kind not listed above keeps its value.
        default:
            break;
        }
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

// The capital H matters: a time column "HoraInicio" qualifies, "HORA" and "Ahora" do not. The kind
// is tested as well, so a text column with Hora in its name is refused, and a null field gives
// false.
bool TModuloDatos::EsCampoHora(const TField* Campo)
{
    return Campo && (Campo->DataType() == TColumnKind::DateTime || Campo->DataType() == TColumnKind::Time)
           && Campo->FieldName().contains(QLatin1String("Hora"), Qt::CaseSensitive);
}
