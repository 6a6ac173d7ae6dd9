<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="pictures" tilewidth="64" tileheight="32" tilecount="3" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="32" height="32" source="pic_a.png"/>
 </tile>
 <tile id="1">
  <image width="64" height="32" source="pic_b.png"/>
 </tile>
 <tile id="2">
  <properties>
   <property name="wall" type="bool" value="true"/>
  </properties>
  <image width="32" height="64" source="pic_c.png"/>
 </tile>
</tileset>
