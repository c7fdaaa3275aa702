// The user's own entries of the main menu: the stored SQL queries under
// "Adicional" and the custom reports under "Informes", rebuilt each time a
// company is activated. They carry Tag 100, which no designed entry does,
// so that the next rebuild takes them all away first.
//
// Long menus need no column breaks of ours: a menu taller than the screen
// is laid out in columns by Qt itself.
#include "common/services/TfGENEINIC.h"

#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace fw::menuUsuario {

// A caption as the user reads it: accelerator marks out, "&&" as "&".
QString SinAceleradorUsuario(const QString& Caption)
{
    QString r;
    for (int i = 0; i < Caption.size(); ++i) {
        if (Caption.at(i) == QLatin1Char('&')) {
            // The increment consumes the second "&" of a pair, so it is not taken for a mark of
            // its own: "&Altas && Bajas" gives "Altas & Bajas". A single "&" at the end is
            // dropped.
            if (i + 1 < Caption.size() && Caption.at(i + 1) == QLatin1Char('&'))
                r += Caption.at(++i);
            continue;
        }
        r += Caption.at(i);
    }
    return r;
}

// The name may be on the menu's action or on the QMenu itself; either is accepted. Null when no
// top menu has it.
QMenu* MenuSuperiorPorNombre(QMenuBar* Barra, const QString& Nombre)
{
    for (QAction* a : Barra->actions())
        if (a->menu() && (a->objectName() == Nombre || a->menu()->objectName() == Nombre))
            return a->menu();
    return nullptr;
}

bool EsEntradaUsuario(const QAction* Item)
{
    // An action without a Tag property reads as 0 and so is never taken for a user entry.
    return Item->property("Tag").toInt() == TfGENEINIC::TagEntradaUsuario;
}

QAction* AgregarEntradaUsuario(QMenu* Menu, const QString& Caption)
{
    // The menu must be the action's parent: ItemMenuUsuarioOnClick reads the parent's name to tell
    // a query from a report.
    auto* item = new QAction(Caption, Menu);
    item->setProperty("Tag", TfGENEINIC::TagEntradaUsuario);
    Menu->addAction(item);
    return item;
}

void AgregarSeparadorUsuario(QMenu* Menu)
{
    // The separator is made as a user entry so that it carries the tag and goes with the others at
    // the next rebuild.
    QAction* separador = AgregarEntradaUsuario(Menu, QString());
    separador->setSeparator(true);
}

// The current user's code wins; the argument serves only while there is none.
QString UsuarioMenu(const QString& CodUsuario)
{
    const QString actual = TModuloDatos::CodigoUsuarioActual();
    return actual.isEmpty() ? CodUsuario : actual;
}

// A program of the common services by class: opened (a new instance with
// "Create") when this build has it; otherwise the user is told.
QWidget* AbrirProgramaUsuario(const QString& Clase, const QString& NombreForm, const QString& Opciones,
                              const QString& Titulo)
{
    if (!ModuloDatos || !TModuloDatos::ClaseFormularioRegistrada(Clase)) {
        MensajeInformacion(TfMANTMENU::TextoOpcionNoDisponible(Titulo));
        return nullptr;
    }
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, Opciones);
    return form;
}

} // namespace fw::menuUsuario

void TfGENEINIC::PersonalizarMenuUsuario(const QString& CodUsuario, const QString& Aplicacion, QMenuBar* MenuPrincipal)
{
    using namespace fw::menuUsuario;
    if (!MenuPrincipal)
        return;
    // The entries of the previous personalisation go first.
    for (QAction* superior : MenuPrincipal->actions()) {
        QMenu* menu = superior->menu();
        const QString caption = SinAceleradorUsuario(superior->text());
        // The menus to clear are recognised by caption, whereas those to fill below are found by
        // object name. Both tests have to keep pointing at the same two menus, or old entries
        // would pile up.
        if (!menu || (caption != QLatin1String("Adicional") && caption != QLatin1String("Informes")))
            continue;
        // This list is a copy, so taking actions out of the menu does not disturb the loop.
        const QList<QAction*> items = menu->actions();
        for (auto it = items.crbegin(); it != items.crend(); ++it)
            if (EsEntradaUsuario(*it)) {
                menu->removeAction(*it);
                delete *it;
            }
    }
    const QString usuario = UsuarioMenu(CodUsuario);
    auto agregarLista = [this](QMenu* Menu, const QString& Lista) {
        const QStringList descripciones = LineasTexto(Lista);
        // Leaving before the separator is added keeps an empty list from putting a stray line at
        // the end of the menu.
        if (descripciones.isEmpty())
            return;
        AgregarSeparadorUsuario(Menu);
        for (const QString& descripcion : descripciones) {
            QAction* item = AgregarEntradaUsuario(Menu, descripcion);
            // With this as the context object, Qt drops the connection when either the services
            // object or the action is destroyed.
            connect(item, &QAction::triggered, this, [this, item] { ItemMenuUsuarioOnClick(item); });
        }
    };
    if (QMenu* adicional = MenuSuperiorPorNombre(MenuPrincipal, QStringLiteral("Adicional1")); adicional && ModuloDatos)
        agregarLista(adicional,
                     ModuloDatos->GetFormatosPersonalizados(usuario, Aplicacion, QStringLiteral("ConsultasSQL")));
    if (QMenu* informes = MenuSuperiorPorNombre(MenuPrincipal, QStringLiteral("Informes1"))) {
        // The separator and the configuration entry are added even when there are no reports or no
        // ModuloDatos.
        AgregarSeparadorUsuario(informes);
        QAction* disenador =
            AgregarEntradaUsuario(informes, QStringLiteral("Configuración de Informes Personalizados"));
        connect(disenador, &QAction::triggered, this,
                [this, disenador] { ItemConfiguracionInformesPersonalizadosOnClick(disenador); });
        if (ModuloDatos)
            agregarLista(informes, ModuloDatos->GetFormatosPersonalizados(usuario, Aplicacion,
                                                                          QStringLiteral("GeneradorInformes")));
    }
}

void TfGENEINIC::ItemMenuUsuarioOnClick(QObject* Sender)
{
    using namespace fw::menuUsuario;
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    QString descripcion = item->text();
    // Takes out the first "&" alone. The result serves as window title, report name and query
    // name, so it has to equal the stored description.
    if (const int marca = descripcion.indexOf(QLatin1Char('&')); marca >= 0)
        descripcion.remove(marca, 1);
    const auto* padre = qobject_cast<QMenu*>(item->parent());
    const QString nombrePadre = padre ? padre->objectName() : QString();
    // The query or report opened earlier from the menu is closed: it is
    // run afresh.
    if (QMdiArea* area = TModuloDatos::AreaMDI()) {
        // Going backwards through the creation order reaches the newest window first; hidden ones
        // are passed over, and the loop stops after one match.
        const QList<QMdiSubWindow*> hijos = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = hijos.crbegin(); it != hijos.crend(); ++it) {
            QWidget* w = (*it)->widget();
            if ((*it)->isHidden())
                continue;
            if ((*it)->windowTitle() == descripcion || (w && w->windowTitle() == descripcion)) {
                (*it)->close();
                break;
            }
        }
    }
    if (nombrePadre == QLatin1String("Informes1")) {
        // Set before the program is opened, so that the request is already in place while the form
        // is being created.
        InformePersonalizadoSolicitado = descripcion;
        AbrirProgramaUsuario(QStringLiteral("TfGENEUINF"), QStringLiteral("fGENEUINF"), QStringLiteral("Create"),
                             descripcion);
    } else if (nombrePadre == QLatin1String("Adicional1")) {
        QWidget* consulta = AbrirProgramaUsuario(QStringLiteral("TfGENEUSQL"), QStringLiteral("fGENEUSQL"),
                                                 QStringLiteral("Create"), descripcion);
        // The method is called by name because the form is known here only as a QWidget; it must
        // stay invokable with one QString. The direct connection runs the query before this call
        // returns. A null form means nothing was opened.
        if (consulta)
            QMetaObject::invokeMethod(consulta, "EjecutarConsultaSQL", Qt::DirectConnection,
                                      Q_ARG(QString, descripcion));
    }
}

void TfGENEINIC::ItemConfiguracionInformesPersonalizadosOnClick(QObject* Sender)
{
    using namespace fw::menuUsuario;
    if (!ModuloDatos)
        return;
    const QString usuario = UsuarioMenu(CodigoUsuarioActual());
    // Two rights are needed, being a configurator and having access to this menu option; lacking
    // either ends the call without a message.
    if (!ModuloDatos->EsUsuarioConfigurador(usuario, QString()))
        return;
    const QString titulo = TModuloDatos::ExtraerCaptiondeArbol(Sender);
    if (!ModuloDatos->AccesoProgramaAutorizado(usuario, titulo, QString()))
        return;
    // The options are empty, so unlike the queries and reports this does not ask for a new
    // instance. The access check above takes the caption path as it stands; its marks are removed
    // only for the text shown to the user.
    AbrirProgramaUsuario(QStringLiteral("TfGENECINF"), QStringLiteral("fGENECINF"), QString(),
                         SinAceleradorUsuario(titulo));
}
