// The drill-down to the form of a related record (Ctrl+Q on a field) and
// the map it follows, FORGKEYS: which form shows the record a field points
// to, by "TABLA.Campo" or by "*.Campo" for the field in any table.
//
// The map is read from FORGKEYS.TXT and FORGKEYS.ESP (the working folder's
// own, else the installation's), lines "Clave|Elementos|Destinos": the
// key goes to the destination; when the second column lists several keys
// separated by commas, each goes to the destination at its place (or to the
// whole third column). A destination is "Clase[:CampoClave]", or "NIL".
#include "common/services/TfGENEINIC.h"

#include "common/services/TfGENEINIC_TecladoInterno.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/TForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextStream>

namespace fw::tecladoStd {

using fw::dataset::TDataSet;
using fw::dataset::TField;

QStringList LineasArchivoTeclado(const QString& Ruta)
{
    QStringList lineas;
    QFile archivo(Ruta);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return lineas;
    QTextStream lector(&archivo);
    while (!lector.atEnd())
        lineas << lector.readLine();
    return lineas;
}

// A map file of the working folder, or the one the installation ships in
// the structure folder when the working folder has none.
QString RutaMapaTeclado(const QString& Nombre)
{
    const QString propia = ConfiguracionPrograma().RutaArchivo(Nombre);
    if (QFileInfo::exists(propia))
        return propia;
    const QString estructuras = TEstructurasTablas::PathBaseDatosGeneral();
    return estructuras.isEmpty() ? QString() : QDir(estructuras).filePath(Nombre);
}

bool AbrirRegistroRelacionadoTeclado(TfGENEINIC& Inic, fw::dataset::TField* Campo)
{
    if (!Campo || !Campo->DataSet())
        return false;
    TDataSet* origen = Campo->DataSet();
    QString tabla;
    if (auto* t = qobject_cast<TZRBTable*>(origen))
        tabla = t->TableName().toUpper();
    else if (auto* q = qobject_cast<TZRBQuery*>(origen); q && ModuloDatos)
        tabla = ModuloDatos->GetMainSQLTable(q->SQLText()).toUpper();
    if (tabla.startsWith(QLatin1String("DBO.")))
        tabla.remove(0, 4);
    QString valor =
        tabla.isEmpty() ? QString() : Inic.ValorMapaClavesFormularios(tabla + QLatin1Char('.') + Campo->FieldName());
    if (valor.isEmpty())
        valor = Inic.ValorMapaClavesFormularios(QStringLiteral("*.") + Campo->FieldName());
    if (valor == QLatin1String("NIL"))
        return false;
    const QString clase = valor.section(QLatin1Char(':'), 0, 0).trimmed();
    const QString campoClave = valor.section(QLatin1Char(':'), 1, 1).trimmed();
    const QString sinAcceso = QStringLiteral("No hay acceso al registro solicitado desde este contexto");
    if (clase.isEmpty() || !ModuloDatos || !TModuloDatos::ClaseFormularioRegistrada(clase)) {
        MensajeInformacion(sinAcceso);
        return false;
    }
    // An open window of the class is reused; one made here goes again when
    // it cannot show the record.
    const QString nombreForm = clase.startsWith(QLatin1Char('T')) ? clase.mid(1) : clase;
    bool abierta = false;
    if (QMdiArea* area = TModuloDatos::AreaMDI())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!sub->isHidden() && sub->widget()
                && sub->widget()->objectName().section(QLatin1Char('_'), 0, 0) == nombreForm)
                abierta = true;
    QWidget* destino = nullptr;
    ModuloDatos->LlamarPrograma(clase, destino, nombreForm, QString());
    if (!destino) {
        MensajeInformacion(sinAcceso);
        return false;
    }
    const QPointer<QWidget> guarda = destino;
    auto descartar = [&] {
        if (guarda && !abierta)
            CerrarFormTeclado(guarda);
        return false;
    };
    if (!ModuloDatos->AccesoProgramaAutorizado(UsuarioActualTeclado(), destino->windowTitle(), QString()))
        return descartar();
    auto* tabla1 = guarda ? qobject_cast<TZRBTable*>(fw::ui::BuscarHijo(destino, QStringLiteral("Table1"))) : nullptr;
    if (!tabla1)
        return descartar();
    QStringList textos;
    if (!campoClave.isEmpty()) {
        const TField* clave = origen->FindField(campoClave);
        if (!clave)
            return descartar();
        textos << TModuloDatos::TextoCampoClave(clave);
    }
    textos << TModuloDatos::TextoCampoClave(Campo);
    // Each text read in the kind of the target's key field.
    const QStringList camposIndice = tabla1->NombresCamposIndice();
    QVariantList valores;
    for (int i = 0; i < textos.size(); ++i) {
        const TField* f = tabla1->FindField(camposIndice.value(i));
        valores << (f ? TModuloDatos::ValorClaveDeTexto(textos.at(i), f) : QVariant(textos.at(i)));
    }
    if (!tabla1->Active() || !tabla1->FindKey(valores)) {
        MensajeInformacion(QStringLiteral("El registro solicitado no existe"));
        return descartar();
    }
    return true;
}

} // namespace fw::tecladoStd

// ---- The drill-down map ----

void TfGENEINIC::CargarFORGKEYS()
{
    MapaClavesFormularios.clear();
    MapaClavesFormulariosCargado = true;
    QStringList lineas;
    for (const QString& nombre : {QStringLiteral("FORGKEYS.TXT"), QStringLiteral("FORGKEYS.ESP")}) {
        const QString ruta = fw::tecladoStd::RutaMapaTeclado(nombre);
        if (!ruta.isEmpty())
            lineas += fw::tecladoStd::LineasArchivoTeclado(ruta);
    }
    auto agregar = [this](const QString& Clave, const QString& Destino) {
        MapaClavesFormularios << Clave + QLatin1Char('=') + Destino;
    };
    for (const QString& linea : lineas) {
        const int barra = linea.indexOf(QLatin1Char('|'));
        if (barra < 0)
            continue;
        const QString clave = linea.left(barra).trimmed();
        const QString resto = linea.mid(barra + 1);
        const QString columna2 = resto.section(QLatin1Char('|'), 0, 0).trimmed();
        const QString columna3 = resto.section(QLatin1Char('|'), 1, 1).trimmed();
        if (!columna2.contains(QLatin1Char(','))) {
            if (!columna3.isEmpty())
                agregar(clave, columna3);
            continue;
        }
        const QStringList destinos = columna3.split(QLatin1Char(','));
        if (clave.startsWith(QLatin1String("*.")) && !destinos.value(0).trimmed().isEmpty())
            agregar(clave, destinos.value(0).trimmed());
        const QStringList elementos = columna2.split(QLatin1Char(','));
        for (int p = 0; p < elementos.size(); ++p) {
            const QString elemento = elementos.at(p).trimmed();
            if (elemento.isEmpty())
                continue;
            const QString destino = destinos.value(p).trimmed();
            if (!destino.isEmpty())
                agregar(elemento, destino);
            else if (!columna3.isEmpty())
                agregar(elemento, columna3);
        }
    }
}

QString TfGENEINIC::ValorMapaClavesFormularios(const QString& Clave)
{
    if (!MapaClavesFormulariosCargado)
        CargarFORGKEYS();
    for (const QString& linea : MapaClavesFormularios) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual >= 0 && QStringView(linea).left(igual).compare(Clave, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1);
    }
    return QString();
}
