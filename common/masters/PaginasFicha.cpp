// The pieces the masters with many pages build alike.
#include "common/masters/PaginasFicha.h"

#include "data/TZRBDBGrid.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace paginasFicha {

namespace {

// The panel hands the local files dropped on it to its owner.
class TPanelArchivosSoltados : public QFrame {
public:
    TPanelArchivosSoltados(QWidget* Padre, std::function<void(const QStringList&)> AlSoltar)
        : QFrame(Padre), fAlSoltar(std::move(AlSoltar))
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* Evento) override
    {
        if (Evento->mimeData() && Evento->mimeData()->hasUrls())
            Evento->acceptProposedAction();
    }
    void dropEvent(QDropEvent* Evento) override
    {
        QStringList archivos;
        if (Evento->mimeData())
            for (const QUrl& url : Evento->mimeData()->urls())
                if (url.isLocalFile())
                    archivos << url.toLocalFile();
        Evento->acceptProposedAction();
        if (fAlSoltar)
            fAlSoltar(archivos);
    }

private:
    std::function<void(const QStringList&)> fAlSoltar;
};

QAction* AccionMenu(QMenu* Menu, const char* Nombre, const QString& Titulo)
{
    QAction* accion = Menu->addAction(Titulo);
    accion->setObjectName(QLatin1String(Nombre));
    return accion;
}

} // namespace

fw::ui::TDBEdit* TPaginaCampos::Edit(const char* Nombre, const char* Campo)
{
    return Enlazar(new fw::ui::TDBEdit(Pagina), Nombre, Campo);
}

fw::ui::TDBCheckBox* TPaginaCampos::Check(const char* Nombre, const char* Campo, const QString& Texto)
{
    auto* c = Enlazar(new fw::ui::TDBCheckBox(Pagina), Nombre, Campo);
    c->setText(Texto);
    c->ValueChecked = QStringLiteral("SI");
    c->ValueUnchecked = QStringLiteral("NO");
    return c;
}

void TPaginaCampos::Poner(const QString& Texto, QWidget* Control, int Fila, int Columna, int Ancho)
{
    auto* l = new QLabel(Texto, Pagina);
    l->setBuddy(Control);
    Rejilla->addWidget(l, Fila, Columna);
    Rejilla->addWidget(Control, Fila, Columna + 1, 1, Ancho);
}

TPaginaCampos NuevaPagina(QTabWidget* Paginas, QWidget*& Pagina, const char* Nombre, const QString& Titulo,
                          fw::dataset::TDataSource* Fuente)
{
    Pagina = new QWidget(Paginas);
    Pagina->setObjectName(QLatin1String(Nombre));
    Paginas->addTab(Pagina, Titulo);
    auto* rejilla = new QGridLayout(Pagina);
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(5);
    return TPaginaCampos{Pagina, rejilla, Fuente};
}

TPanelFoto CrearPanelFoto(QWidget* Form, QWidget* Padre, const char* NombreImagen,
                          std::function<void(const QStringList&)> AlSoltar)
{
    TPanelFoto f{};
    f.Panel = new TPanelArchivosSoltados(Padre, std::move(AlSoltar));
    f.Panel->setObjectName(QStringLiteral("PanelFoto"));
    f.Panel->setFrameShape(QFrame::StyledPanel);
    f.Panel->setMinimumSize(160, 120);
    f.Panel->setContextMenuPolicy(Qt::CustomContextMenu);
    f.Imagen = new QLabel(f.Panel);
    f.Imagen->setObjectName(QLatin1String(NombreImagen));
    f.Imagen->setAlignment(Qt::AlignCenter);
    auto* disposicion = new QVBoxLayout(f.Panel);
    disposicion->setContentsMargins(2, 2, 2, 2);
    disposicion->addWidget(f.Imagen);
    f.Menu = new QMenu(Form);
    f.Menu->setObjectName(QStringLiteral("MenuFoto"));
    f.Examinar = AccionMenu(f.Menu, "Examinar1", QStringLiteral("Examinar..."));
    f.Borrar = AccionMenu(f.Menu, "BorrarlaImgen1", QStringLiteral("&Borrar la Imágen"));
    QFrame* panel = f.Panel;
    QMenu* menu = f.Menu;
    QObject::connect(panel, &QWidget::customContextMenuRequested, menu,
                     [panel, menu](const QPoint& Punto) { menu->popup(panel->mapToGlobal(Punto)); });
    return f;
}

TMenuGruposAnalisis CrearMenuGruposAnalisis(QWidget* Form, const QString& Registros)
{
    TMenuGruposAnalisis m{};
    m.Menu = new QMenu(Form);
    m.Menu->setObjectName(QStringLiteral("MenuGA"));
    m.SeleccionMultiple =
        AccionMenu(m.Menu, "SeleccionMultipleDeGA", QStringLiteral("&Selección Múltiple de GA (Desactivada)"));
    m.Copiar = AccionMenu(m.Menu, "CopiarGAsAOtrosRegistros", QStringLiteral("Copiar GAs a otros ") + Registros);
    m.Eliminar = AccionMenu(m.Menu, "EliminarGAsEnRegistros", QStringLiteral("Eliminar GAs en ") + Registros);
    m.Copiar->setEnabled(false);
    m.Eliminar->setEnabled(false);
    return m;
}

void MostrarSeleccionMultipleGA(TZRBDBGrid* Rejilla, QAction* SeleccionMultiple, QAction* Copiar, QAction* Eliminar)
{
    const bool activa = Rejilla->MultiSeleccion();
    Rejilla->ReadOnly = activa;
    SeleccionMultiple->setText(activa ? QStringLiteral("Selección Múltiple de GA (Activada)")
                                      : QStringLiteral("&Selección Múltiple de GA (Desactivada)"));
    Copiar->setEnabled(activa);
    Eliminar->setEnabled(activa);
}

} // namespace paginasFicha
