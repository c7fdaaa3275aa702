// The frame of the irregularity searches: the window, the run and the report.
#include "common/masters/TfBusquedaIrregularidades.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace busquedaIrregularidades {

// The object name is more than a label: MarcarOpciones picks the boxes of the processes panel by
// it. The parent owns the box, so the callers only keep the pointer.
QCheckBox* Opcion(QWidget* Padre, const char* Nombre, const QString& Titulo, bool Marcada)
{
    auto* c = new QCheckBox(Titulo, Padre);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    return c;
}

// An empty Ayuda leaves the button without a tooltip, as with pbProcesar and pbSalir.
QPushButton* Boton(QWidget* Padre, const QString& Nombre, const QString& Texto, const QString& Ayuda)
{
    auto* b = new QPushButton(Texto, Padre);
    b->setObjectName(Nombre);
    if (!Ayuda.isEmpty())
        b->setToolTip(Ayuda);
    return b;
}

} // namespace busquedaIrregularidades

using namespace busquedaIrregularidades;

// Builds the window except for its processes, which the derived constructor adds afterwards. The
// aspect is copied into fAspecto because its texts are needed again long after construction: the
// line break and the font at each run, the minimum size in Terminar.
TfBusquedaIrregularidades::TfBusquedaIrregularidades(const TAspectoBusqueda& Aspecto, QWidget* Parent)
    : fw::ui::TForm(Parent), fAspecto(Aspecto)
{
    setObjectName(Aspecto.NombreForm);
    setWindowTitle(Aspecto.Titulo);
    auto* principal = new QVBoxLayout(this);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Aplicar el proceso desde la fecha "), this));
    DesdeFecha = new QLineEdit(this);
    DesdeFecha->setObjectName(QStringLiteral("DesdeFecha"));
    // Ten characters are just enough for a date with a four-digit year, such as 01/01/2023.
    DesdeFecha->setMaxLength(10);
    // The proposed start is the first of January of the previous year: a window opened at any time
    // in 2024 shows 01/01/2023.
    DesdeFecha->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year() - 1));
    fila->addWidget(DesdeFecha);
    fila->addStretch(1);
    principal->addLayout(fila);

    auto* procesos = new QGroupBox(Aspecto.TituloProcesos, this);
    procesos->setObjectName(QStringLiteral("PanelProcesos"));
    fProcesos = new QGridLayout(procesos);
    // The suffix changes only the object name. The handlers connected at the end of this
    // constructor are named without it, so every search reaches the same two methods.
    pbActivar_Opciones = Boton(procesos, QStringLiteral("pbActivar_Opciones") + Aspecto.SufijoBotones,
                               QStringLiteral("Activar Opciones"), QStringLiteral("Activar todas las opciones"));
    pbDesactivar_Opciones =
        Boton(procesos, QStringLiteral("pbDesactivar_Opciones") + Aspecto.SufijoBotones,
              QStringLiteral("Desactivar Opciones"), QStringLiteral("Desactivar todas las opciones"));
    // The buttons take rows 0 and 1 of column 1. Column 0 stays free for the check boxes, which
    // AgregarProceso also places from row 0 down.
    fProcesos->addWidget(pbActivar_Opciones, 0, 1);
    fProcesos->addWidget(pbDesactivar_Opciones, 1, 1);
    principal->addWidget(procesos);

    auto* acciones = new QGroupBox(QStringLiteral("Acciones a Realizar"), this);
    acciones->setObjectName(QStringLiteral("PanelAcciones"));
    auto* la = new QVBoxLayout(acciones);
    // These two boxes hang from the actions panel, so checking or unchecking all the processes
    // does not touch them. The repair starts unchecked: the user has to ask for it.
    EmitirInforme = Opcion(acciones, "EmitirInforme", QStringLiteral("Emitir un Informe del Proceso"), true);
    CorregirIrregularidades = Opcion(acciones, "CorregirIrregularidades",
                                     QStringLiteral("Corregir las Irregularidades (cuando sea posible)"), false);
    la->addWidget(EmitirInforme);
    la->addWidget(CorregirIrregularidades);
    principal->addWidget(acciones);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    pbProcesar = Boton(this, QStringLiteral("pbProcesar"), QStringLiteral("&Iniciar Proceso"), QString());
    pbSalir = Boton(this, QStringLiteral("pbSalir"), QStringLiteral("&Salir"), QString());
    botones->addWidget(pbProcesar);
    botones->addWidget(pbSalir);
    principal->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    principal->addWidget(StatusBar1);

    // The handlers are given as text, so renaming one of these invokable methods means changing
    // its string here too; the compiler does not compare them.
    ConectarBoton(pbActivar_Opciones, QStringLiteral("pbActivar_OpcionesClick"));
    ConectarBoton(pbDesactivar_Opciones, QStringLiteral("pbDesactivar_OpcionesClick"));
    ConectarBoton(pbProcesar, QStringLiteral("pbProcesarClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
}

// The panel is reached as the parent of pbActivar_Opciones. The counter gives the row and then
// moves on: the first process goes to row 0, the third to row 2. Nombre has to contain "cb" for
// the check-all and uncheck-all buttons to act on the box.
QCheckBox* TfBusquedaIrregularidades::AgregarProceso(const char* Nombre, const QString& Titulo)
{
    QCheckBox* c = Opcion(pbActivar_Opciones->parentWidget(), Nombre, Titulo, true);
    fProcesos->addWidget(c, fNumeroProcesos++, 0);
    return c;
}

// Has to come after the last AgregarProceso: the size is taken from the controls present now and
// then fixed, so a box added later would get no room.
void TfBusquedaIrregularidades::Terminar()
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
    // The larger of the two sizes counts in each direction: a hint of 400 x 300 with a minimum of
    // 500 x 200 gives 500 x 300.
    setFixedSize(sizeHint().expandedTo(fAspecto.TamanoMinimo));
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
}

void TfBusquedaIrregularidades::FormActivate(QObject*)
{
    update();
}

void TfBusquedaIrregularidades::BuscarDatosDBEdit(QObject*) { }

void TfBusquedaIrregularidades::FormClose()
{
    // The report is dropped here, and the attribute makes Qt delete the window once it closes, so
    // no pointer to it may be used after that.
    InformeGlobal.clear();
    setAttribute(Qt::WA_DeleteOnClose);
    fw::ui::TForm::FormClose();
}

void TfBusquedaIrregularidades::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfBusquedaIrregularidades::MarcarOpciones(bool Marcar)
{
    // The search goes through all the descendants of the panel, and "cb" may stand anywhere in the
    // name, in lower case. A box whose name lacks it keeps its state.
    for (QCheckBox* c : pbActivar_Opciones->parentWidget()->findChildren<QCheckBox*>())
        if (c->objectName().contains(QLatin1String("cb")))
            c->setChecked(Marcar);
}

void TfBusquedaIrregularidades::pbActivar_OpcionesClick(QObject*)
{
    MarcarOpciones(true);
}

void TfBusquedaIrregularidades::pbDesactivar_OpcionesClick(QObject*)
{
    MarcarOpciones(false);
}

// Red is looked for first, so options that carry both colours give red. Texto goes in unchanged
// and may bring markup of its own.
QString TfBusquedaIrregularidades::ColorearTexto(const QString& Opciones, const QString& Texto)
{
    if (Opciones.contains(QLatin1String("Color=Rojo")))
        return QStringLiteral("<font color=\"red\">") + Texto + QStringLiteral("</font>");
    if (Opciones.contains(QLatin1String("Color=Azul")))
        return QStringLiteral("<font color=\"blue\">") + Texto + QStringLiteral("</font>");
    return Texto;
}

// Midnight makes the whole first day count: 01/01/2023 gives that day at 00:00. The text is read
// from the edit at each call; the default ValidarDatos checks the same text before the processes
// start.
QDateTime TfBusquedaIrregularidades::InicioDesdeFecha() const
{
    return QDateTime(TextoAFechaHoraDef(DesdeFecha->text()).date(), QTime(0, 0));
}

void TfBusquedaIrregularidades::MostrarEstado(const QString& Texto)
{
    // The status bar only informs: a failure to show it stops nothing.
    fw::dataset::MejorEsfuerzo("estado de la búsqueda de irregularidades", [&] {
        MensajeStatusBar(StatusBar1, Texto);
        StatusBar1->repaint();
        // Lets the window repaint in the middle of a long run. It also delivers pending clicks,
        // which is why pbProcesarClick keeps pbProcesar and pbSalir disabled until the processes
        // end.
        QCoreApplication::processEvents();
    });
}

void TfBusquedaIrregularidades::AgregarSeccion(const QString& Titulo, const QString& Texto)
{
    const QString& salto = fAspecto.SaltoLinea;
    // Each section is a single entry of the list, and the report joins the entries with nothing
    // between them, so the trailing break is what separates the text from what follows.
    InformeGlobal << QStringLiteral("<hr>") + Titulo + salto + salto + Texto + salto;
}

// A search that overrides this check loses the one on the date unless it calls this method as
// well.
bool TfBusquedaIrregularidades::ValidarDatos()
{
    return ValidarFecha(DesdeFecha->text(), QStringLiteral("Desde fecha"));
}

void TfBusquedaIrregularidades::pbProcesarClick(QObject*)
{
    if (!ValidarDatos())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("El proceso se iniciará a continuación. ¿Desea continuar?"),
                        QStringLiteral("NO"), respuesta);
    // Only the answer "NO" stops the run. Up to here nothing has changed, so the previous report
    // is still in InformeGlobal.
    if (respuesta == QLatin1String("NO"))
        return;
    {
        // The wait cursor lasts until the end of this block, so it is gone before the viewer
        // opens.
        fw::ui::TCursorEspera espera;
        pbProcesar->setEnabled(false);
        pbSalir->setEnabled(false);
        // Each run starts its report afresh; without this a second run would append its sections
        // to those of the first.
        InformeGlobal.clear();
        InformeGlobal << QStringLiteral("<center><b>")
                             + ColorearTexto(QStringLiteral("Color=Azul"),
                                             QStringLiteral("INFORME DE BUSQUEDA DE IRREGULARIDADES"))
                             + QStringLiteral("</b></center>");
        // The buttons have to come back on both ways out. After a failure the exception goes on to
        // the caller and the report is not shown.
        try {
            EjecutarProcesos();
        } catch (...) {
            pbProcesar->setEnabled(true);
            pbSalir->setEnabled(true);
            throw;
        }
        pbProcesar->setEnabled(true);
        pbSalir->setEnabled(true);
    }
    // The font element is put together from pieces: AtributoTamano has to bring the attribute name
    // and its opening quote, since only the number and the closing quote are added here. With
    // size=" and a scaled value of 2 the tag ends in size="2">.
    if (EmitirInforme->isChecked())
        PuertaPantallas().MostrarDetalle(fAspecto.TituloInforme,
                                         QStringLiteral("<font face=\"Segoe UI\" ") + fAspecto.AtributoTamano
                                             + QString::number(ScaleValue(2)) + QStringLiteral("\">")
                                             + InformeGlobal.join(QString()) + QStringLiteral("</font>"),
                                         QStringLiteral("Interprete=HTML\r\nFormato=500,400"));
}
