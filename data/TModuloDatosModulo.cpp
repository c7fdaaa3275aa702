// The base of the module data modules: their life, their marks, today's
// date, the registry of their creations and their start notices.
#include "data/TModuloDatosModulo.h"
#include "data/CompletarEstructura.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"

#include <QPointer>
#include <QStringList>
#include <utility>
#include <vector>

namespace tModuloDatosModulo {

// The clock is built on the first call, so code that runs during static initialisation finds it
// ready. It stays empty until SetReloj assigns through the returned reference.
TModuloDatosModulo::TReloj& RelojModulos()
{
    static TModuloDatosModulo::TReloj reloj;
    return reloj;
}

struct TCreacionRegistrada {
    QString Nombre;
    TModuloDatosModulo::TCreacionModuloDatos Crear;
};

std::vector<TCreacionRegistrada>& CreacionesModulos()
{
    static std::vector<TCreacionRegistrada> creaciones;
    return creaciones;
}

// These are bare pointers that own nothing: the base constructor adds each module and the
// destructor takes it out, which keeps freed modules off the list.
QList<TModuloDatosModulo*>& ModulosVivos()
{
    static QList<TModuloDatosModulo*> modulos;
    return modulos;
}

} // namespace tModuloDatosModulo

TModuloDatosModulo::TModuloDatosModulo(const QString& NombreInstancia, QObject* Owner) : QObject(Owner)
{
    setObjectName(NombreInstancia);
    // The common services free data modules by it at a company change, and
    // the temporary-table names tell data modules from other objects by it.
    setProperty("ModuloDeDatos", true);
    // The derived part is not built yet, so a virtual call made through the list at this moment
    // would reach the base's version.
    tModuloDatosModulo::ModulosVivos().append(this);
}

TModuloDatosModulo::~TModuloDatosModulo()
{
    tModuloDatosModulo::ModulosVivos().removeAll(this);
    // Empty for a module that was not made through CrearInstancia. When CrearInstancia replaces a
    // module, this runs inside its delete and clears the global pointer before the new one is
    // stored.
    if (fSoltarInstancia)
        fSoltarInstancia();
}

void TModuloDatosModulo::ModuloDatosCreate(QObject* /*Sender*/) { }

void TModuloDatosModulo::CrearTablasQueFalten(std::span<const char* const> Tablas)
{
    CompletarTablasEmpresa(Tablas);
}

bool TModuloDatosModulo::AbrirParametros(TZRBTable* Parametros)
{
    if (ModuloDatos)
        return ModuloDatos->AbrirEIniciarTablaOK(Parametros);
    // Only the direct opening is guarded here; an exception out of AbrirEIniciarTablaOK goes on to
    // the caller.
    try {
        Parametros->Open();
        return Parametros->Active();
    } catch (const std::exception&) {
        return false;
    }
}

void TModuloDatosModulo::CrearFilaParametros(TZRBTable* Parametros, TFaltaParametros Falta,
                                             const std::function<void(TZRBTable&)>& Rellenar)
{
    try {
        // The two tests differ when row 1 is missing but others exist: with only rows 2 and 3,
        // TablaVacia adds nothing, while SinFila1 adds row 1.
        const bool tiene =
            Falta == TFaltaParametros::SinFila1 ? Parametros->FindKey({1}) : !TModuloDatos::EsTablaVacia(Parametros);
        if (tiene)
            return;
        Parametros->Append();
        Parametros->FieldByName(QStringLiteral("IdRegistro"))->SetAsInteger(1);
        // Rellenar works on the row still being inserted, so it needs only to set fields. If it
        // throws a std::exception, the row is given up too.
        Rellenar(*Parametros);
        Parametros->Post();
    } catch (const std::exception& e) {
        // The row is given up before the message, so the table is not left in the middle of an
        // insert while the user reads it.
        fw::dataset::CancelarTrasFallo(Parametros);
        MensajeAviso(QString::fromUtf8(e.what()));
    }
}

QString TModuloDatosModulo::LeerParametro(const TZRBTable* Parametros, const QString& Campo)
{
    // The order matters: the pointer is tested before it is used, and the table is known to be
    // open before its rows are asked about. The value comes from the current row, as nothing here
    // moves the table.
    if (!Parametros || !Parametros->Active() || TModuloDatos::EsTablaVacia(Parametros))
        return QString();
    const fw::dataset::TField* campo = Parametros->FindField(Campo);
    return campo ? campo->AsString().trimmed() : QString();
}

void TModuloDatosModulo::AvisoInicio() { }

QDateTime TModuloDatosModulo::Hoy()
{
    const TReloj& reloj = tModuloDatosModulo::RelojModulos();
    // An empty hook is never called, since calling an empty std::function throws. With the time
    // fixed at 0:00, two calls on the same day compare equal.
    return QDateTime(reloj ? reloj() : QDate::currentDate(), QTime(0, 0));
}

void TModuloDatosModulo::SetReloj(TReloj Reloj)
{
    tModuloDatosModulo::RelojModulos() = std::move(Reloj);
}

void TModuloDatosModulo::RegistrarCreacion(const QString& Nombre, TCreacionModuloDatos Crear)
{
    // An empty creation is refused here because CrearModulosRegistrados calls each entry without
    // testing it.
    if (!Crear)
        return;
    // Names differing only in case are the same module: after "MDCalidad", registering "mdcalidad"
    // changes nothing.
    for (const auto& c : tModuloDatosModulo::CreacionesModulos())
        if (c.Nombre.compare(Nombre, Qt::CaseInsensitive) == 0)
            return;
    tModuloDatosModulo::CreacionesModulos().push_back({Nombre, std::move(Crear)});
}

QStringList TModuloDatosModulo::CreacionesRegistradas()
{
    QStringList nombres;
    for (const auto& c : tModuloDatosModulo::CreacionesModulos())
        nombres << c.Nombre;
    return nombres;
}

void TModuloDatosModulo::OlvidarCreaciones()
{
    tModuloDatosModulo::CreacionesModulos().clear();
}

void TModuloDatosModulo::CrearModulosRegistrados(QObject* Owner)
{
    // A creation must not register or forget others, as changing the vector would break this loop.
    // An exception from one leaves the later ones uncreated.
    for (const auto& c : tModuloDatosModulo::CreacionesModulos())
        c.Crear(Owner);
}

QList<TModuloDatosModulo*> TModuloDatosModulo::ModulosActivos()
{
    return tModuloDatosModulo::ModulosVivos();
}

void TModuloDatosModulo::AvisosInicioModulos()
{
    // A notice may free or make modules (a company change from its
    // window): each is asked only while it is alive.
    QList<QPointer<TModuloDatosModulo>> modulos;
    // Modules made by a notice are not in this copy, so this round does not ask them.
    for (TModuloDatosModulo* m : tModuloDatosModulo::ModulosVivos())
        modulos << m;
    for (const QPointer<TModuloDatosModulo>& m : modulos)
        if (m)
            m->AvisoInicio();
}
