// The central data module's forwards of the analysis-group services
// (data/GruposAnalisis.h), by which the program calls them.
#include "data/GruposAnalisis.h"
#include "data/TModuloDatos.h"

// Each method here passes its arguments, unchanged and in the same order, to the method of the
// same name in TGruposAnalisis, and hands back any result. All but the last build a temporary
// service object around this module, which lives only until the end of the statement. Whatever
// must survive from one call to the next therefore cannot be kept in that object's own members.
// Arguments are not checked here, so empty texts and null pointers reach the service as they come.
QString TModuloDatos::ListaCategoriasGAPerfil(const QString& Perfil)
{
    return TGruposAnalisis(*this).ListaCategoriasGAPerfil(Perfil);
}

QString TModuloDatos::FiltroGrupoAnalisis(const QString& Perfil)
{
    return TGruposAnalisis(*this).FiltroGrupoAnalisis(Perfil);
}

QString TModuloDatos::CategoriaGrupoPorDefecto(const QString& Perfil)
{
    return TGruposAnalisis(*this).CategoriaGrupoPorDefecto(Perfil);
}

QString TModuloDatos::PerfilDeCategoria(const QString& CategoriaGrupo)
{
    return TGruposAnalisis(*this).PerfilDeCategoria(CategoriaGrupo);
}

QString TModuloDatos::TablaDeCategoria(const QString& CategoriaGrupo)
{
    return TGruposAnalisis(*this).TablaDeCategoria(CategoriaGrupo);
}

QString TModuloDatos::CampoClaveDeCategoria(const QString& CategoriaGrupo)
{
    return TGruposAnalisis(*this).CampoClaveDeCategoria(CategoriaGrupo);
}

QString TModuloDatos::SeleccionGruposAnalisis(const QString& PerfilCategoriasGA, const QString& ValoresIniciales,
                                              const QString& Opciones)
{
    return TGruposAnalisis(*this).SeleccionGruposAnalisis(PerfilCategoriasGA, ValoresIniciales, Opciones);
}

QString TModuloDatos::MantenimientoSeleccionRangos(const QString& Identificacion, const QString& Parametros,
                                                   const QString& ValoresIniciales)
{
    return TGruposAnalisis(*this).MantenimientoSeleccionRangos(Identificacion, Parametros, ValoresIniciales);
}

QString TModuloDatos::GestionSeleccionRangos(const QString& Identificacion, const QString& Accion, const QString& Datos)
{
    return TGruposAnalisis(*this).GestionSeleccionRangos(Identificacion, Accion, Datos);
}

// The two SQL texts are the caller's own strings, passed on by reference, so what the service does
// to them is the only result of this call.
void TModuloDatos::AsignaCondicionesSQLGA(const QString& GruposAnalisisSeleccionados, const QString& ConexionTablaCampo,
                                          QString& SentenciaJOIN, QString& SentenciaWHERE)
{
    TGruposAnalisis(*this).AsignaCondicionesSQLGA(GruposAnalisisSeleccionados, ConexionTablaCampo, SentenciaJOIN,
                                                  SentenciaWHERE);
}

// Four texts in a row share one type, so the compiler would accept them swapped; keep the order
// equal to the service's declaration.
bool TModuloDatos::CumpleCondicionesRangoGA(const QString& NombreTabla, const QString& ValorCampoDeReferencia,
                                            const QString& RangoGruposAnalisis, const QString& Origen)
{
    return TGruposAnalisis(*this).CumpleCondicionesRangoGA(NombreTabla, ValorCampoDeReferencia, RangoGruposAnalisis,
                                                           Origen);
}

QString TModuloDatos::GrupoAnalisisDelDato(const QString& NombreTabla, const QString& CategoriaGrupo,
                                           const QString& ClaveTabla, const QString& Opciones)
{
    return TGruposAnalisis(*this).GrupoAnalisisDelDato(NombreTabla, CategoriaGrupo, ClaveTabla, Opciones);
}

QString TModuloDatos::SeleccionarYAsignarGruposAnalisis(const QString& NombreTabla, const QString& ClaveTabla,
                                                        const QString& Opciones)
{
    return TGruposAnalisis(*this).SeleccionarYAsignarGruposAnalisis(NombreTabla, ClaveTabla, Opciones);
}

// Table and grid are passed on as plain pointers, and this method neither tests nor keeps them.
void TModuloDatos::CopiarGAEnTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid)
{
    TGruposAnalisis(*this).CopiarGAEnTabla(Tabla, ElGrid);
}

void TModuloDatos::EliminarGADeTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid)
{
    TGruposAnalisis(*this).EliminarGADeTabla(Tabla, ElGrid);
}

bool TModuloDatos::EsGrupo(const QString& CodigoCuenta)
{
    return TGruposAnalisis(*this).EsGrupo(CodigoCuenta);
}

// The service method is static and gets no module, so the answer cannot depend on which module
// object is asked.
QString TModuloDatos::UltimaSeleccionGruposAnalisis()
{
    return TGruposAnalisis::UltimaSeleccionGruposAnalisis();
}
