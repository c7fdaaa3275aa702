// The report designer's seven lists: items offered in the common selection
// dialog and composed from short prompts, removed with what refers to
// them, moved, titled and turned between ascending and descending.
#include "tools/TfGENECINF.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace geneCinfListas {

// Separates the lines of the texts handed to the selection dialog, and is used to cut single
// replies out of its answer.
const QString kCRLFListas = QStringLiteral("\r\n");

// Describes the dialog in "name=value" lines and returns the chosen entries as text. Callers treat
// an empty answer as nothing chosen. Ordenada is left off where the order offered matters, as when
// the entries for constants must come before the fields.
QString ElegirCinf(const QString& Titulo, const QStringList& Ofrecidas, bool Multiple, bool Ordenada)
{
    QString p = QStringLiteral("Titulo=") + Titulo + QStringLiteral("\r\nFormato=0,0,300,0");
    if (Multiple)
        p += QStringLiteral("\r\nModo=Multiple");
    if (Ordenada)
        p += QStringLiteral("\r\nOpciones=Ordenada");
    return PuertaPantallas().SeleccionOpciones(p, Ofrecidas.join(kCRLFListas));
}

// The variable carries the proposal in and the reply out, so whatever the prompt leaves in it is
// what the caller gets.
QString PedirCinf(const QString& Texto, const QString& Propuesto = QString())
{
    QString v = Propuesto;
    MensajePedirDato(Texto, v);
    return v;
}

bool ConfirmarCinf(const QString& Texto)
{
    QString r;
    MensajeConfirmacion(Texto, QStringLiteral("NO"), r);
    // Only the exact text "SI" counts as consent; an empty or different reply is a no.
    return r == QLatin1String("SI");
}

// Typed constants, column titles and the table name compared with GRANTAB pass through here before
// they become part of an item.
QString ComillasCinf(const QString& Texto)
{
    return fw::db::TDialect::QuoteText(Texto);
}

// For a field column this gives the bare field: both "CLIENTES.NOMBRE AS 'Cliente'" and
// "CLIENTES.NOMBRE DESC" give "CLIENTES.NOMBRE".
QString AntesDeBlancoCinf(const QString& Item)
{
    return Item.section(QLatin1Char(' '), 0, 0);
}

// Returns the title with its quotes, "'Cliente'" from "CLIENTES.NOMBRE AS 'Cliente'", or an empty
// text if there is none. The 4 is the length of " AS ".
QString DespuesDeASCinf(const QString& Item)
{
    const int p = Item.indexOf(QLatin1String(" AS "));
    return p < 0 ? QString() : Item.mid(p + 4);
}

// Null while there is no data context; callers must check before using it.
TEstructurasTablas* EstructurasCinf()
{
    TContextoDatos* sc = ContextoDatos();
    return sc ? &sc->EstructurasTablas() : nullptr;
}

// These object names are also the second half of the button names, as in "pbAgregar_LBTablas". The
// handlers find the list from the button and the button from the list that way, so a list cannot
// be renamed on its own.
const char* const kListasCinf[] = {"LBTablas",   "LBColumnas", "LBRestricciones", "LBOrdenacion",
                                   "LBVinculos", "LBGrupos",   "LBSumatorios"};

// The items of the seven lists are drawn by the window (LBDrawItem): the
// colour tells a group column and a descending order at a glance.
class TDelegadoListaCinf : public QStyledItemDelegate {
public:
    // The list is also the parent, so the delegate goes when the list does.
    TDelegadoListaCinf(TfGENECINF* Form, QListWidget* Lista) : QStyledItemDelegate(Lista), fForm(Form), fLista(Lista)
    {
    }
    void paint(QPainter* Lienzo, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        fForm->LBDrawItem(fLista, Lienzo, Opcion, Indice.row());
    }
    QSize sizeHint(const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(Opcion, Indice);
        // Makes the rows closer than the style would, but never lower than the list's font.
        // LBDrawItem writes one point smaller, so its text fits.
        s.setHeight(qMax(TfGENEINIC::ScaleValue(13), QFontMetrics(fLista->font()).height()));
        return s;
    }

private:
    TfGENECINF* fForm;
    QListWidget* fLista;
};

} // namespace geneCinfListas

using namespace geneCinfListas;

// Gives the lists one shared menu, their drawing, their hints and the event filter. The lists must
// already exist, since they are looked up by name and used at once.
void TfGENECINF::PrepararListas()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* Nombre;
        const char* Texto;
        const char* Manejador;
    } entradas[] = {
        {"AgregarElementoLista", "Agregar un elemento a la lista", "AgregarElementoListaClick"},
        {"EliminarElementoLista", "Eliminar el elemento seleccionado de la lista", "EliminarElementoListaClick"},
        {"SubirElementoLista", "Subir el elemento seleccionado de la lista", "SubirElementoListaClick"},
        {"BajarElementoSeleccionado", "Bajar el elemento seleccionado de la lista", "BajarElementoSeleccionadoClick"},
    };
    for (const auto& e : entradas) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(e.Texto));
        a->setObjectName(QLatin1String(e.Nombre));
        // Copied so that the lambda holds its own value: the table of entries is local and is gone
        // when the action is triggered.
        const QString manejador = QLatin1String(e.Manejador);
        connect(a, &QAction::triggered, this, [this, manejador, a] { fw::ui::InvocarMetodo(this, manejador, a); });
    }
    for (const char* nombre : kListasCinf) {
        QListWidget* l = Lista(QLatin1String(nombre));
        l->setItemDelegate(new TDelegadoListaCinf(this, l));
        // The delegate gives each row the same height, so the view need not measure them one by
        // one.
        l->setUniformItemSizes(true);
        l->setToolTip(l == LBColumnas ? QStringLiteral("Haga doble clic para modificar los títulos de las columnas. "
                                                       "Haga click con el botón derecho para otras opciones.")
                      : l == LBOrdenacion
                          ? QStringLiteral("Haga doble clic para cambiar el orden de ascendencia. Haga click con el "
                                           "botón derecho para otras opciones.")
                          : QStringLiteral("Haga click con el botón derecho para otras opciones"));
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area this signal gives the point in viewport coordinates, so it is mapped
        // through the viewport and not the list.
        connect(l, &QWidget::customContextMenuRequested, this,
                [this, l](const QPoint& P) { PopupMenu1->popup(l->viewport()->mapToGlobal(P)); });
        // Both are watched because focus and keys reach the list itself, while mouse events reach
        // its viewport.
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
    }
}

// Only observes: it notes the list last used and has it repainted, then passes the event on to the
// base class without consuming it.
bool TfGENECINF::eventFilter(QObject* Objeto, QEvent* Evento)
{
    QListWidget* lista = qobject_cast<QListWidget*>(Objeto);
    // A viewport is not a list, so its parent is tried.
    if (!lista && Objeto && Objeto->parent())
        lista = qobject_cast<QListWidget*>(Objeto->parent());
    // The form must know this very widget under its name, which keeps other list widgets from
    // being taken for one of the seven.
    if (lista && Lista(lista->objectName()) == lista) {
        switch (Evento->type()) {
        case QEvent::FocusIn:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
            // The list the pop-up items act on: the one last entered or
            // clicked, as long as the focus stays on it.
            fListaConFoco = lista;
            break;
        case QEvent::KeyRelease:
            LBKeyUp(lista);
            break;
        case QEvent::MouseButtonRelease:
            LBMouseUp(lista);
            break;
        default:
            break;
        }
    }
    return fw::ui::TForm::eventFilter(Objeto, Evento);
}

// Decides which list a menu entry acts on. A list that holds the focus comes first, then the
// remembered one. If the focus is on another control of this window the answer is null and the
// menu handlers do nothing.
QListWidget* TfGENECINF::ListaConFoco() const
{
    QWidget* foco = QApplication::focusWidget();
    for (const char* nombre : kListasCinf)
        if (QListWidget* l = Lista(QLatin1String(nombre)); l && (l == foco || l->viewport() == foco))
            return l;
    // The focus is on none of them (a pop-up menu holds it while open): the
    // list the menu was opened over, unless the focus has gone elsewhere in
    // the window since.
    if (fListaConFoco && (!foco || foco == fListaConFoco || !isAncestorOf(foco)))
        return fListaConFoco;
    return nullptr;
}

// Goes from the list to its button: "pbSubir_" and LBGrupos give "pbSubir_LBGrupos". Null if no
// list applies or there is no such button.
QToolButton* TfGENECINF::BotonListaConFoco(const QString& Prefijo) const
{
    QListWidget* l = ListaConFoco();
    return l ? findChild<QToolButton*>(Prefijo + l->objectName()) : nullptr;
}

// The four menu handlers pass the list's button as the sender, because the button handlers read
// the list's name from it. Menu and button thus share the same code.
void TfGENECINF::AgregarElementoListaClick(QObject*)
{
    if (QToolButton* b = BotonListaConFoco(QStringLiteral("pbAgregar_")))
        pbAgregarLBClick(b);
}

void TfGENECINF::EliminarElementoListaClick(QObject*)
{
    if (QToolButton* b = BotonListaConFoco(QStringLiteral("pbEliminar_")))
        pbEliminarLBClick(b);
}

void TfGENECINF::SubirElementoListaClick(QObject*)
{
    if (QToolButton* b = BotonListaConFoco(QStringLiteral("pbSubir_")))
        pbSubirLBClick(b);
}

void TfGENECINF::BajarElementoSeleccionadoClick(QObject*)
{
    if (QToolButton* b = BotonListaConFoco(QStringLiteral("pbBajar_")))
        pbBajarLBClick(b);
}

void TfGENECINF::LBKeyUp(QObject* Sender)
{
    // Repaints the entire list and not just the row that changed. Senders that are not lists are
    // ignored.
    if (auto* l = qobject_cast<QListWidget*>(Sender))
        l->viewport()->update();
}

void TfGENECINF::LBMouseUp(QObject* Sender)
{
    LBKeyUp(Sender);
}

// The first rule that fits decides: selection, group column, descending order, normal text. A
// missing list or a row out of range counts as an empty item.
QColor TfGENECINF::ColorElemento(const QListWidget* Lista, int Fila, bool Seleccionado) const
{
    if (Seleccionado)
        return GetStyleSystemColor(QPalette::HighlightedText);
    const QString item = Lista && Fila >= 0 && Fila < Lista->count() ? Lista->item(Fila)->text() : QString();
    if (Lista == LBColumnas) {
        const QStringList grupos = Items(LBGrupos);
        // A group is listed either with the same text as the column or, for an expression, by its
        // title: "(A.X + A.Y) AS 'Total'" is greyed when LBGrupos holds "_Expresion AS 'Total'".
        if (grupos.contains(item)
            || (item.contains(QLatin1String(" AS ")) && grupos.contains(QStringLiteral("_Expresion AS ") + DespuesDeASCinf(item))))
            // A group prints in the group headers: its column is greyed
            // like an inactive caption.
            return GetStyleSystemColor(QPalette::PlaceholderText);
    }
    if (Lista == LBOrdenacion && item.contains(QLatin1String(" DESC")))
        return GetBetterColor(QColor(Qt::blue));
    return GetStyleSystemColor(QPalette::WindowText);
}

// The row must exist, as its item is used without a check; the delegate passes the row of the
// index being painted.
void TfGENECINF::LBDrawItem(const QListWidget* Lista, QPainter* Lienzo, const QStyleOptionViewItem& Opcion, int Fila)
{
    const bool seleccionado = Opcion.state.testFlag(QStyle::State_Selected);
    Lienzo->save();
    Lienzo->fillRect(Opcion.rect, seleccionado ? Opcion.palette.highlight() : Opcion.palette.base());
    QFont fuente = Lista->font();
    // A font sized in pixels reports -1 points, and one point cannot be reduced further; such
    // fonts are used unchanged.
    if (fuente.pointSizeF() > 1)
        fuente.setPointSizeF(fuente.pointSizeF() - 1);
    Lienzo->setFont(fuente);
    Lienzo->setPen(ColorElemento(Lista, Fila, seleccionado));
    Lienzo->drawText(Opcion.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     Lista->item(Fila)->text());
    Lienzo->restore();
}

// Lists the fields of the tables in LBTablas as "CLIENTES.SALDO", or as "CLIENTES.SALDO/ftFloat"
// with the type. The result is empty without table structures or chosen tables, and it is built
// anew on each call, so loops should take it once.
QStringList TfGENECINF::Campos(bool ConTipo) const
{
    QStringList r;
    TEstructurasTablas* e = EstructurasCinf();
    if (!e)
        return r;
    for (const QString& tabla : Items(LBTablas))
        for (const QString& campo :
             LineasTexto(e->GetCamposTablaFromArchivoCfg(tabla, ConTipo ? QStringLiteral("IncluirTipo") : QString())))
            r << tabla + QLatin1Char('.') + campo;
    return r;
}

// Compares without regard to case. An unknown field gives an empty type, which AgregarRestriccion
// then handles like text.
QString TfGENECINF::TipoCampo(const QString& Campo) const
{
    for (const QString& c : Campos(true))
        if (c.section(QLatin1Char('/'), 0, 0).compare(Campo, Qt::CaseInsensitive) == 0)
            return c.section(QLatin1Char('/'), 1);
    return QString();
}

void TfGENECINF::AgregarTablas()
{
    TEstructurasTablas* e = EstructurasCinf();
    if (!e)
        return;
    const QStringList tablas = LineasTexto(e->GetTablasFromArchivoCfg(QStringLiteral("ExcluirTablasBDGeneral")));
    for (const QString& t : LineasTexto(ElegirCinf(QStringLiteral("Seleccion de Tablas"), tablas, true, true)))
        if (!Items(LBTablas).contains(t))
            AgregarItem(LBTablas, t);
}

// Besides the fields, two entries are offered that need further prompts. Giving up in one of those
// prompts skips only that entry, and the remaining choices are still added.
void TfGENECINF::AgregarColumnas()
{
    const QStringList elegidas = LineasTexto(ElegirCinf(
        QStringLiteral("Seleccion de Campos"),
        QStringList{QStringLiteral("_Expresion"), QStringLiteral("_Expresion_GrupoAnalisis")} + Campos(false), true,
        true));
    for (const QString& linea : elegidas) {
        if (linea == QLatin1String("_Expresion")) {
            const QString expresion = PedirCinf(QStringLiteral("Introduzca la expresión: "));
            if (expresion.isEmpty())
                continue;
            // The brackets do more than group: AgregarOrdenacion, AgregarGrupos and
            // LBColumnasDblClick recognise an expression by its opening bracket.
            const QString item = QLatin1Char('(') + expresion + QLatin1Char(')');
            if (Items(LBColumnas).contains(item))
                continue;
            AgregarItem(LBColumnas, item, true);
            // Asks for the title straight away, since ordering, groups and totals refer to an
            // expression by its title. It works on the current row, so the new item has to be the
            // current one.
            LBColumnasDblClick();
        } else if (linea == QLatin1String("_Expresion_GrupoAnalisis")) {
            const QString tabla =
                ElegirCinf(QStringLiteral("Seleccion de Tabla con G.Análisis"), Items(LBTablas), false, true)
                    .section(QStringLiteral("\r\n"), 0, 0);
            if (tabla.isEmpty() || !ModuloDatos)
                continue;
            // The record's key as GRANTAB keeps it: its fields as texts joined by "|".
            QStringList partes;
            // The key fields come separated by ";". A key of SERIE and NUMERO adds two parts,
            // joined further down with '|' between them.
            for (const QString& campo :
                 ModuloDatos->NombreCamposIndice(tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                partes << QStringLiteral("'' || ") + tabla + QLatin1Char('.') + campo.trimmed();
            const QString categoria = PedirCinf(QStringLiteral("Introduzca la Categoría del Grupo de Análisis: "));
            // Without a category there is nothing to filter by, and without key fields the record
            // cannot be matched to GRANTAB.
            if (categoria.isEmpty() || partes.isEmpty())
                continue;
            fw::db::TDbConnection* c =
                ContextoDatos() && ContextoDatos()->Database() ? ContextoDatos()->Database()->Conexion() : nullptr;
            // The row limit is written differently from one database to another, so the open
            // connection's dialect supplies it, with LIMIT 1 when there is no connection. It is
            // needed because a subquery used as a column may return only one row.
            const QString limite = c ? c->Dialect().LimitClause(1) : QStringLiteral(" LIMIT 1");
            // The subquery looks up the record's entry in GRANTAB and takes the description of its
            // group from GRANALIS. The category serves twice, as the filter and as the column's
            // title, so no title is asked for.
            const QString item =
                QStringLiteral("(SELECT GRANALIS.Descripcion FROM GRANALIS JOIN GRANTAB ON GRANTAB.NombreTabla = ")
                + ComillasCinf(tabla) + QStringLiteral(" AND GRANTAB.ClaveTabla = ")
                + partes.join(QStringLiteral(" || '|' || "))
                + QStringLiteral(" AND GRANALIS.Codigo = GRANTAB.GrupoAnalisis WHERE GRANALIS.CategoriaGrupo = ")
                + ComillasCinf(categoria) + limite + QStringLiteral(") AS ") + ComillasCinf(categoria);
            if (!Items(LBColumnas).contains(item))
                AgregarItem(LBColumnas, item, true);
        } else if (!Items(LBColumnas).contains(linea)) {
            AgregarItem(LBColumnas, linea);
        }
    }
    ActualizarSentenciaSQL(QString());
}

// Builds "field operator value" from successive choices. Nothing is added if the field, the
// relation or the right side is left unchosen.
void TfGENECINF::AgregarRestriccion()
{
    const QString parteA = ElegirCinf(QStringLiteral("Seleccion de Campo (Parte A)"), Campos(false), false, true)
                               .section(kCRLFListas, 0, 0);
    if (parteA.isEmpty())
        return;
    // Goes in step with operadores: the position in one selects the entry in the other, so "Mayor
    // o igual que" at 3 gives ">=". Insert or reorder in both at once.
    static const QStringList relaciones = {QStringLiteral("Igual a"),           QStringLiteral("Mayor que"),
                                           QStringLiteral("Menor que"),         QStringLiteral("Mayor o igual que"),
                                           QStringLiteral("Menor o igual que"), QStringLiteral("Distinto de"),
                                           QStringLiteral("Incluido en"),       QStringLiteral("No incluido en")};
    static const QStringList operadores = {QStringLiteral("="),  QStringLiteral(">"),     QStringLiteral("<"),
                                           QStringLiteral(">="), QStringLiteral("<="),    QStringLiteral("<>"),
                                           QStringLiteral("IN"), QStringLiteral("NOT IN")};
    const int r = relaciones.indexOf(
        ElegirCinf(QStringLiteral("Seleccion de Relación"), relaciones, false, false).section(kCRLFListas, 0, 0));
    // Covers both no choice and an answer that is not among the relations.
    if (r < 0)
        return;
    const QString operador = operadores.at(r);
    // Matches IN as well as NOT IN, the two operators that take a bracketed list.
    const bool multiple = operador.endsWith(QLatin1String("IN"));
    QStringList ofrecidas;
    if (multiple) {
        ofrecidas << QStringLiteral("_Una constante multiple") << QStringLiteral("_*Una variable multiple");
    } else {
        QStringList campos = Campos(false);
        // Sorted here because the dialog is told not to sort, which keeps the entries for
        // constants and variables ahead of the fields.
        campos.sort(Qt::CaseInsensitive);
        ofrecidas << QStringLiteral("_Una constante") << QStringLiteral("*_Una variable") << campos;
    }
    const QString parteB =
        ElegirCinf(QStringLiteral("Seleccion de Campo (Parte B)"), ofrecidas, false, false).section(kCRLFListas, 0, 0);
    if (parteB.isEmpty())
        return;
    QString valor;
    if (parteB == QLatin1String("_Una constante")) {
        // The constant goes through the quoting whatever the type of the field on the left.
        valor = ComillasCinf(PedirCinf(QStringLiteral("Introduzca el valor de la constante: ")));
    } else if (parteB == QLatin1String("_Una constante multiple")) {
        QString lista;
        ListaEntrecomillada(PedirCinf(QStringLiteral("Introduzca el valor de las constantes separadas por una coma: ")),
                            lista);
        // ListaEntrecomillada fills the list from the comma-separated reply, and IN needs it in
        // brackets.
        valor = QLatin1Char('(') + lista + QLatin1Char(')');
    } else if (parteB.contains(QLatin1String("_Una variable"))) {
        QString nombre = PedirCinf(QStringLiteral("Introduzca el nombre de la variable: "));
        // Blanks are taken out so that the name stays one word behind its prefix.
        nombre.remove(QLatin1Char(' '));
        if (parteB.contains(QLatin1String("multiple"))) {
            valor = QStringLiteral("( :*") + nombre + QStringLiteral(" )");
        } else {
            // The type of the left field decides the variable's prefix: ":#" for numbers, ":&" for
            // date and time, ":$" for the rest, unknown types included. With an ftFloat field the
            // name "minimo" gives ":#minimo".
            const QString tipo = TipoCampo(parteA);
            const bool numero = tipo == QLatin1String("ftInteger") || tipo == QLatin1String("ftSmallint")
                                || tipo == QLatin1String("ftFloat") || tipo == QLatin1String("ftBCD");
            valor = (numero                                ? QStringLiteral(":#")
                     : tipo == QLatin1String("ftDateTime") ? QStringLiteral(":&")
                                                           : QStringLiteral(":$"))
                    + nombre;
        }
    } else {
        // Any other choice is a field and goes in unquoted, so that the two fields are compared
        // with each other.
        valor = parteB;
    }
    AgregarItem(LBRestricciones, parteA + QLatin1Char(' ') + operador + QLatin1Char(' ') + valor);
    ActualizarSentenciaSQL(QString());
}

// Composes a join such as "PEDIDOS.CLIENTE = CLIENTES.CODIGO". The right side may also be a quoted
// constant.
void TfGENECINF::AgregarVinculo()
{
    const QString parteA = ElegirCinf(QStringLiteral("Seleccion de Campo (Parte A)"), Campos(false), false, true)
                               .section(kCRLFListas, 0, 0);
    if (parteA.isEmpty())
        return;
    QStringList campos = Campos(false);
    campos.sort(Qt::CaseInsensitive);
    const QString parteB = ElegirCinf(QStringLiteral("Seleccion de Campo (Parte B)"),
                                      QStringList{QStringLiteral("Una constante")} + campos, false, false)
                               .section(kCRLFListas, 0, 0);
    if (parteB.isEmpty())
        return;
    const QString valor = parteB == QLatin1String("Una constante")
                              ? ComillasCinf(PedirCinf(QStringLiteral("Introduzca el valor de la constante: ")))
                              : parteB;
    // The kind of join is kept as a suffix in the item's own text, so code that changes or
    // compares these items has to allow for it.
    const QString marca = ConfirmarCinf(QStringLiteral("¿Es un vínculo no restrictivo (LEFT JOIN)?"))
                              ? QStringLiteral(" (No Restrictivo)")
                              : QString();
    AgregarItem(LBVinculos, parteA + QStringLiteral(" = ") + valor + marca);
    ActualizarSentenciaSQL(QString());
}

// Only columns of the report can be ordered by. Expressions are offered by title, "_Expresion AS
// 'Total'", and the rest with the text they have in LBColumnas.
void TfGENECINF::AgregarOrdenacion()
{
    QStringList ofrecidas;
    for (const QString& c : Items(LBColumnas))
        ofrecidas << (c.contains(QLatin1Char('(')) ? QStringLiteral("_Expresion AS ") + DespuesDeASCinf(c) : c);
    for (const QString& o : LineasTexto(ElegirCinf(QStringLiteral("Seleccion de Ordenación"), ofrecidas, true, true)))
        if (!Items(LBOrdenacion).contains(o))
            AgregarItem(LBOrdenacion, o);
    ActualizarSentenciaSQL(QStringLiteral("Forzado"));
}

// Offers as groups the report columns of text, whole-number or date-time type, together with the
// expressions. It first finds the suitable fields in the tables and then the columns that use
// them.
void TfGENECINF::AgregarGrupos()
{
    const QStringList tipos = {QStringLiteral("ftString"), QStringLiteral("ftInteger"), QStringLiteral("ftSmallint"),
                               QStringLiteral("ftDateTime")};
    QStringList candidatos;
    // All columns as one text, so that a titled column can be found by its field followed by a
    // blank. That blank also keeps CLIENTES.COD from matching CLIENTES.CODIGO; untitled columns
    // are found by the exact comparison.
    const QString texto = Items(LBColumnas).join(kCRLFListas) + kCRLFListas;
    for (const QString& c : Campos(true)) {
        const QString campo = c.section(QLatin1Char('/'), 0, 0);
        if (tipos.contains(c.section(QLatin1Char('/'), 1))
            && (Items(LBColumnas).contains(campo) || texto.contains(campo + QLatin1Char(' '))))
            candidatos << campo;
    }
    QStringList ofrecidas;
    for (const QString& c : Items(LBColumnas)) {
        // The table structures hold no type for an expression, so it is offered without a check of
        // its type.
        if (c.contains(QLatin1Char('(')))
            ofrecidas << QStringLiteral("_Expresion AS ") + DespuesDeASCinf(c);
        else if (candidatos.contains(AntesDeBlancoCinf(c)))
            ofrecidas << c;
    }
    for (const QString& g : LineasTexto(ElegirCinf(QStringLiteral("Seleccion de Grupos"), ofrecidas, true, true)))
        if (!Items(LBGrupos).contains(g))
            AgregarItem(LBGrupos, g);
    // The text of the columns has not changed but their colour may have, as ColorElemento greys
    // those that are groups.
    LBColumnas->viewport()->update();
    ActualizarSentenciaSQL(QStringLiteral("Forzado"));
}

// Works like AgregarGrupos but accepts only the types ftFloat and ftBCD, so fields of integer type
// are not offered for totals.
void TfGENECINF::AgregarSumatorios()
{
    QStringList candidatos;
    const QString texto = Items(LBColumnas).join(kCRLFListas) + kCRLFListas;
    for (const QString& c : Campos(true)) {
        const QString campo = c.section(QLatin1Char('/'), 0, 0);
        const QString tipo = c.section(QLatin1Char('/'), 1);
        if ((tipo == QLatin1String("ftFloat") || tipo == QLatin1String("ftBCD"))
            && (Items(LBColumnas).contains(campo) || texto.contains(campo + QLatin1Char(' '))))
            candidatos << campo;
    }
    QStringList ofrecidas;
    for (const QString& c : Items(LBColumnas))
        if (candidatos.contains(AntesDeBlancoCinf(c)))
            ofrecidas << c;
    for (const QString& c : Items(LBColumnas))
        if (c.startsWith(QLatin1Char('(')) && c.contains(QLatin1String(" AS "))) {
            const QString item = QStringLiteral("_Expresion AS ") + DespuesDeASCinf(c);
            // Expressions with the same title would look alike in the dialog, so the title is
            // offered once.
            if (!ofrecidas.contains(item))
                ofrecidas << item;
        }
    for (const QString& s : LineasTexto(ElegirCinf(QStringLiteral("Seleccion de Sumatorios"), ofrecidas, true, true)))
        if (!Items(LBSumatorios).contains(s))
            AgregarItem(LBSumatorios, s);
    ActualizarSentenciaSQL(QString());
}

// Removes the items for which Quitar returns true. It leaves the statement alone; the caller
// updates it once all the lists are done.
void TfGENECINF::QuitarReferencias(QListWidget* Lista, const std::function<bool(const QString&)>& Quitar)
{
    // Runs backwards so that a removal does not shift the rows still to be looked at. takeItem
    // hands the item over, hence the delete.
    for (int i = Lista->count() - 1; i >= 0; --i)
        if (Quitar(Lista->item(i)->text()))
            delete Lista->takeItem(i);
}

void TfGENECINF::pbAgregarLBClick(QObject* Sender)
{
    // The list is the part of the button's name after "_": "pbAgregar_LBGrupos" gives "LBGrupos".
    // A null sender gives an empty name, which matches no branch.
    const QString lista = Sender ? Sender->objectName().section(QLatin1Char('_'), 1) : QString();
    if (lista == QLatin1String("LBTablas"))
        AgregarTablas();
    else if (lista == QLatin1String("LBColumnas"))
        AgregarColumnas();
    else if (lista == QLatin1String("LBRestricciones"))
        AgregarRestriccion();
    else if (lista == QLatin1String("LBOrdenacion"))
        AgregarOrdenacion();
    else if (lista == QLatin1String("LBVinculos"))
        AgregarVinculo();
    else if (lista == QLatin1String("LBGrupos"))
        AgregarGrupos();
    else if (lista == QLatin1String("LBSumatorios"))
        AgregarSumatorios();
}

// Removes the current item. For a table or a column it first asks, then clears the entries in
// other lists that depend on it; a refusal leaves everything untouched.
void TfGENECINF::pbEliminarLBClick(QObject* Sender)
{
    QListWidget* lista = Sender ? Lista(Sender->objectName().section(QLatin1Char('_'), 1)) : nullptr;
    if (!lista || lista->currentRow() < 0)
        return;
    const int fila = lista->currentRow();
    const QString item = lista->item(fila)->text();
    if (lista == LBTablas) {
        if (!ConfirmarCinf(QStringLiteral("Esta acción eliminará todas las referencias del informe a la tabla ") + item
                           + QStringLiteral(". ¿Está seguro de continuar?")))
            return;
        // The table is what stands before the first dot: "CLIENTES.NOMBRE AS 'Cliente'" belongs to
        // CLIENTES.
        auto deLaTabla = [&](const QString& t) { return t.section(QLatin1Char('.'), 0, 0) == item; };
        for (QListWidget* l : {LBColumnas, LBOrdenacion, LBGrupos, LBSumatorios})
            QuitarReferencias(l, deLaTabla);
        for (QListWidget* l : {LBRestricciones, LBVinculos})
            QuitarReferencias(l, [&](const QString& t) {
                // Restrictions and joins may name the table on the right side too, as in
                // "PEDIDOS.CLIENTE = CLIENTES.CODIGO". The blank in front keeps a table whose name
                // merely ends the same from matching.
                return deLaTabla(t) || t.contains(QLatin1Char(' ') + item + QLatin1Char('.'));
            });
    } else if (lista == LBColumnas) {
        const QString base = AntesDeBlancoCinf(item);
        if (!ConfirmarCinf(QStringLiteral("Esta acción eliminará todas las referencias del informe a la columna ")
                           + base + QStringLiteral(". ¿Está seguro de continuar?")))
            return;
        // Restrictions and joins are not searched: they are built on the fields of the tables and
        // remain valid when a column is no longer printed.
        for (QListWidget* l : {LBOrdenacion, LBGrupos, LBSumatorios})
            QuitarReferencias(l, [&](const QString& t) { return AntesDeBlancoCinf(t) == base; });
    }
    const int actual = lista->currentRow();
    delete lista->takeItem(actual >= 0 ? actual : fila);
    if (lista->count() > 0)
        lista->setCurrentRow(qMax(0, fila - 1));
    // The column that was a group goes back to its normal colour.
    if (lista == LBGrupos)
        LBColumnas->viewport()->update();
    ActualizarSentenciaSQL(QStringLiteral("Forzado"));
}

void TfGENECINF::pbSubirLBClick(QObject* Sender)
{
    QListWidget* lista = Sender ? Lista(Sender->objectName().section(QLatin1Char('_'), 1)) : nullptr;
    const int fila = lista ? lista->currentRow() : -1;
    // Covers an unknown list, no selection and the first row, which cannot go higher.
    if (fila <= 0)
        return;
    // The item is taken out before insertItem runs, so the target row counts in the shortened
    // list.
    lista->insertItem(fila - 1, lista->takeItem(fila));
    lista->setCurrentRow(fila - 1);
    ActualizarSentenciaSQL(QString());
}

void TfGENECINF::pbBajarLBClick(QObject* Sender)
{
    QListWidget* lista = Sender ? Lista(Sender->objectName().section(QLatin1Char('_'), 1)) : nullptr;
    const int fila = lista ? lista->currentRow() : -1;
    // The last row cannot go lower, and a missing list or selection gives -1.
    if (fila < 0 || fila >= lista->count() - 1)
        return;
    // From A, B, C with B selected, taking B leaves A, C, and inserting at 2 puts it at the end:
    // A, C, B.
    lista->insertItem(fila + 1, lista->takeItem(fila));
    // The selection follows the item, so pressing the button again moves the same one further.
    lista->setCurrentRow(fila + 1);
    ActualizarSentenciaSQL(QString());
}

// Asks for a new title for the current column. "CLIENTES.NOMBRE AS 'Cliente'" splits into the
// field "CLIENTES.NOMBRE", the base "NOMBRE" and the proposal "Cliente". Without a title the
// proposal is an abbreviation of the name.
void TfGENECINF::LBColumnasDblClick(QObject*)
{
    const int fila = LBColumnas->currentRow();
    if (fila < 0)
        return;
    const QString item = LBColumnas->item(fila)->text();
    const bool expresion = item.contains(QLatin1Char('('));
    const QString antesAS = item.section(QStringLiteral(" AS "), 0, 0);
    const QString base = expresion ? antesAS : antesAS.section(QLatin1Char('.'), 1);
    const QString titulo = DespuesDeASCinf(item);
    QString nombre = !titulo.isEmpty() ? antesAS.section(QLatin1Char('.'), 1)
                     : expresion       ? QStringLiteral("Expresion")
                                       : base;
    QString propuesto = titulo;
    // The title is stored quoted, and the user should edit it without the quotes.
    propuesto.remove(QLatin1Char('\''));
    if (titulo.isEmpty())
        AbreviarNombre(nombre, 1, propuesto);
    const QString respuesta = PedirCinf(QStringLiteral("Introduzca el Título para la columna ") + nombre, propuesto);
    QString abreviatura;
    AbreviarNombre(base, 1, abreviatura);
    QString nuevo;
    // An expression always keeps an " AS " part. A field gets one only if the reply differs from
    // both its name and its abbreviation; otherwise, or with an empty reply, it goes back to plain
    // "CLIENTES.NOMBRE".
    if (expresion)
        nuevo = base + QStringLiteral(" AS ") + ComillasCinf(respuesta);
    else if (!respuesta.isEmpty() && respuesta != abreviatura)
        nuevo = antesAS.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') + base
                + (respuesta != base ? QStringLiteral(" AS ") + ComillasCinf(respuesta) : QString());
    else
        nuevo = antesAS.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') + base;
    CambiarTitulo(fila, nuevo);
}

// Replaces the column's item and the entries with the same text before " AS " in the ordering,
// groups and totals. ColorElemento and ReconstruirGridColumnas compare whole items, so a grouped
// field must read the same in both lists.
void TfGENECINF::CambiarTitulo(int Fila, const QString& Item)
{
    // Read before the item is overwritten, since the other lists still hold the old text.
    const QString clave = LBColumnas->item(Fila)->text().section(QStringLiteral(" AS "), 0, 0);
    LBColumnas->item(Fila)->setText(Item);
    for (QListWidget* l : {LBOrdenacion, LBGrupos, LBSumatorios})
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().section(QStringLiteral(" AS "), 0, 0) == clave)
                l->item(i)->setText(Item);
    ActualizarSentenciaSQL(QStringLiteral("Forzado"));
}

void TfGENECINF::LBOrdenacionDblClick(QObject*)
{
    QListWidgetItem* item = LBOrdenacion->currentItem();
    if (!item)
        return;
    QString t = item->text();
    const int p = t.indexOf(QLatin1String(" DESC"));
    // Toggles the direction: "CLIENTES.NOMBRE" becomes "CLIENTES.NOMBRE DESC" and the next double
    // click removes those five characters again. No suffix means ascending.
    item->setText(p >= 0 ? t.remove(p, 5) : t + QStringLiteral(" DESC"));
    ActualizarSentenciaSQL(QString());
}
