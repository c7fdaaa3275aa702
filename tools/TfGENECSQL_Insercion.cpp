// The SQL console's insertion panel: commands, operators, the tables of the
// database the console works on and their fields, written at the end of
// the statement's last line (the table number is the alias: T0, T1…).
#include "tools/TfGENECSQL.h"

#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TZRBDatabase.h"
#include "helpers/Textos.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace geneCsqlInsercion {

// Entries ending in "( )" are aggregates: LBComandosSQLDblClick knows them by that exact ending
// and puts the chosen field between the brackets, so a new aggregate must keep the blank.
const QStringList kComandos = {
    "SELECT", "DISTINCT", "FROM",   "WHERE",    "GROUP BY", "HAVING",   "ORDER BY",    "DESCENDING",      "JOIN",
    "ON",     "AND",      "OR",     "NOT",      "LIKE",     "IS NULL",  "IS NOT NULL", "BETWEEN ... AND", "ALL",
    "ANY",    "SOME",     "EXISTS", "SINGULAR", "AVG( )",   "COUNT( )", "MIN( )",      "MAX( )",          "SUM( )"};
const QStringList kOperaciones = {"=", ">", "<", ">=", "<=", "<>", "+", "-", "*", "/"};

// A comma standing just before the line's final character goes.
QString SinComaFinal(QString Linea)
{
    // AgregarAUltimaLinea leaves ", " after a field, so the comma is the last but one character:
    // "T0.A, " becomes "T0.A ". A line of fewer than two characters, or one ending in the comma
    // itself, comes back as it was.
    if (Linea.size() >= 2 && Linea.at(Linea.size() - 2) == u',')
        Linea.remove(Linea.size() - 2, 1);
    return Linea;
}

} // namespace geneCsqlInsercion

using namespace geneCsqlInsercion;

void TfGENECSQL::CrearPanelInserciones()
{
    PanelInserciones = new QFrame(this);
    PanelInserciones->setObjectName(QStringLiteral("PanelInserciones"));
    PanelInserciones->setFrameShape(QFrame::Box);
    auto* rejilla = new QGridLayout(PanelInserciones);
    const struct {
        // Address of the form's member, since the widget itself is created later, inside the loop.
        QListWidget** Lista;
        const char* Nombre;
        const char* Titulo;
        const char* Manejador;
    } listas[] = {{&LBComandosSQL, "LBComandosSQL", "Comando SQL", "LBComandosSQLDblClick"},
                  {&LBOperacion, "LBOperacion", "OP", "LBOperacionDblClick"},
                  {&LBTablas, "LBTablas", "Tabla", "LBTablasDblClick"},
                  {&LBCampos, "LBCampos", "Campo", "LBCamposDblClick"}};
    int columna = 0;
    for (const auto& l : listas) {
        rejilla->addWidget(new QLabel(QLatin1String(l.Titulo), PanelInserciones), 0, columna);
        *l.Lista = new QListWidget(PanelInserciones);
        (*l.Lista)->setObjectName(QLatin1String(l.Nombre));
        rejilla->addWidget(*l.Lista, 1, columna++);
        const QString manejador = QLatin1String(l.Manejador);
        // The handler is called by its name, so the text in the table above must match the
        // method's name.
        connect(*l.Lista, &QListWidget::itemDoubleClicked, this,
                [this, manejador] { fw::ui::InvocarMetodo(this, manejador); });
    }
    LBComandosSQL->addItems(kComandos);
    LBOperacion->addItems(kOperaciones);
    // The alias number is the row in this sorted list, so the order of the tables decides which
    // one is T0.
    LBTablas->setSortingEnabled(true);
    connect(LBTablas, &QListWidget::currentRowChanged, this, [this] { LBTablasClick(); });
    PanelInserciones->hide();
}

void TfGENECSQL::ConectarBaseDatos()
{
    TContextoDatos* sc = ContextoDatos();
    if (!sc || NombreBaseDatos.isEmpty() || !LBTablas)
        return;
    // The general database takes its tables from one key of the configuration and other databases
    // from the second key; names are compared without regard to case.
    const bool general = sc->DatabaseGeneral()
                         && NombreBaseDatos.compare(sc->DatabaseGeneral()->DatabaseName(), Qt::CaseInsensitive) == 0;
    LBTablas->clear();
    LBTablas->addItems(LineasTexto(sc->EstructurasTablas().GetTablasFromArchivoCfg(
        general ? QStringLiteral("IncluirSoloTablasBDGeneral") : QStringLiteral("ExcluirTablasBDGeneral"))));
    if (LBTablas->count() > 0)
        LBTablas->setCurrentRow(0);
    // Selecting row 0 already loads its fields through currentRowChanged; this call also leaves
    // the field list empty when the database gave no tables.
    CargaLBCampos();
}

void TfGENECSQL::CargaLBCampos(QObject*)
{
    // Emptied before the checks, so with no table selected no fields of an earlier one remain.
    LBCampos->clear();
    TContextoDatos* sc = ContextoDatos();
    if (!sc || !LBTablas->currentItem())
        return;
    LBCampos->addItems(
        LineasTexto(sc->EstructurasTablas().GetCamposTablaFromArchivoCfg(LBTablas->currentItem()->text())));
}

void TfGENECSQL::LBTablasClick(QObject*)
{
    CargaLBCampos();
}

void TfGENECSQL::PosicionaPanelInserciones(QObject*)
{
    // Size first, because the centring uses it: a form 800 wide and a panel 300 wide give x = 250.
    PanelInserciones->adjustSize();
    PanelInserciones->move((width() - PanelInserciones->width()) / 2, (height() - PanelInserciones->height()) / 2);
    PanelInserciones->show();
    PanelInserciones->raise();
}

void TfGENECSQL::InsertarComandoSQL1Click(QObject*)
{
    PosicionaPanelInserciones();
    LBComandosSQL->setFocus();
}

void TfGENECSQL::InsertarTabla1Click(QObject*)
{
    PosicionaPanelInserciones();
    LBTablas->setFocus();
}

void TfGENECSQL::InsertarCampo1Click(QObject*)
{
    PosicionaPanelInserciones();
    LBCampos->setFocus();
}

// Works on the last line wherever the cursor is. An empty editor still splits into one empty line,
// so last() is valid. setPlainText replaces the whole text, which also drops the editor's undo
// history.
void TfGENECSQL::AgregarAUltimaLinea(const QString& Texto, bool QuitarComa)
{
    QStringList lineas = SentenciaSQL->toPlainText().split(QLatin1Char('\n'));
    if (QuitarComa)
        lineas.last() = SinComaFinal(lineas.last());
    lineas.last() += Texto;
    SentenciaSQL->setPlainText(lineas.join(QLatin1Char('\n')));
}

void TfGENECSQL::LBComandosSQLDblClick(QObject*)
{
    if (!LBComandosSQL->currentItem())
        return;
    const QString comando = LBComandosSQL->currentItem()->text();
    const int tabla = LBTablas->currentRow();
    if (QStringList{"FROM", "WHERE", "ON", "ORDER BY", "GROUP BY"}.contains(comando)) {
        // Only takes the comma off: "SELECT T0.A, " becomes "SELECT T0.A ", and the clause then
        // opens an indented line of its own.
        AgregarAUltimaLinea(QString(), true);
        SentenciaSQL->setPlainText(SentenciaSQL->toPlainText() + QStringLiteral("\n    ") + comando + QLatin1Char(' '));
    } else if (comando.endsWith(QLatin1String("( )"))) {
        // With table row 0 and the field IMPORTE, "SUM( )" becomes "SUM(T0.IMPORTE), ".
        const QString campo = LBCampos->currentItem() ? LBCampos->currentItem()->text() : QString();
        AgregarAUltimaLinea(
            QString(comando).replace(QStringLiteral("( )"), QStringLiteral("(T%1.%2)").arg(tabla).arg(campo))
                + QStringLiteral(", "),
            false);
    } else {
        AgregarAUltimaLinea(comando + QLatin1Char(' '), true);
    }
}

void TfGENECSQL::LBOperacionDblClick(QObject*)
{
    if (LBOperacion->currentItem())
        AgregarAUltimaLinea(LBOperacion->currentItem()->text() + QLatin1Char(' '), true);
}

void TfGENECSQL::LBTablasDblClick(QObject*)
{
    // Row 2 holding CLIENTES writes "CLIENTES T2 ", the alias that its fields then carry.
    if (LBTablas->currentItem())
        AgregarAUltimaLinea(LBTablas->currentItem()->text() + QStringLiteral(" T%1 ").arg(LBTablas->currentRow()),
                            false);
}

void TfGENECSQL::LBCamposDblClick(QObject*)
{
    // Leaves "T2.NOMBRE, ", ready for a further field; an operator or a plain command added next
    // removes the comma.
    if (LBCampos->currentItem())
        AgregarAUltimaLinea(QStringLiteral("T%1.").arg(LBTablas->currentRow()) + LBCampos->currentItem()->text()
                                + QStringLiteral(", "),
                            false);
}
