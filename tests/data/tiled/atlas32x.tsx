<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="atlas32x" tilewidth="32" tileheight="32" spacing="2" margin="1" tilecount="3" columns="3">
 <image source="atlas32m.png" width="100" height="34"/>
 <tile id="2">
  <properties>
   <property name="wall" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
